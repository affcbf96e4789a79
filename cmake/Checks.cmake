# Checks of the source tree that run with the tests: the runtime keeps its
# layers, the code stays clang-format-clean and clang-tidy-quiet under the
# checked-in configs, and the start-up benchmark still runs. A check whose
# tool is missing is left out with a note.
file(GLOB_RECURSE checked_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
     src/*.cpp src/*.hpp runtime/*.cpp runtime/*.hpp tests/*.cpp tests/*.hpp
     bench/*.c bench/*.cpp)

add_test(NAME check.layers
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)
set_tests_properties(check.layers PROPERTIES TIMEOUT 60)

find_program(CLANG_FORMAT_PROGRAM clang-format)
if(CLANG_FORMAT_PROGRAM)
  add_test(NAME check.format
           COMMAND ${CLANG_FORMAT_PROGRAM} --dry-run --Werror ${checked_sources}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(check.format PROPERTIES TIMEOUT 60)
else()
  message(STATUS "clang-format not found: the format check is left out")
endif()

# One test per C++ source, so that they run side by side. The C sources of
# the benchmark are built by its own script, outside the compilation
# database.
find_program(CLANG_TIDY_PROGRAM clang-tidy)
if(CLANG_TIDY_PROGRAM)
  foreach(source IN LISTS checked_sources)
    if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^bench/")
      add_test(NAME check.tidy.${source}
               COMMAND ${CLANG_TIDY_PROGRAM} -p ${CMAKE_BINARY_DIR} --quiet ${source}
               WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
      set_tests_properties(check.tidy.${source} PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
else()
  message(STATUS "clang-tidy not found: the tidy checks are left out")
endif()

find_program(VALGRIND_PROGRAM valgrind)
if(VALGRIND_PROGRAM)
  add_test(NAME check.benchmark-runs
           COMMAND ${CMAKE_SOURCE_DIR}/bench/run --quick --hello $<TARGET_FILE:hello>)
  set_tests_properties(check.benchmark-runs PROPERTIES TIMEOUT 300)
else()
  message(STATUS "valgrind not found: the benchmark check is left out")
endif()

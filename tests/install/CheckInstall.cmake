# Installs the build BUILD_DIR into the empty prefix PREFIX, then checks that
# the prefix holds bin/hello and nothing else, and that the installed hello
# greets.
#
# Expects BUILD_DIR and PREFIX.

file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE messages
  ERROR_VARIABLE messages)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${messages}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
if(NOT installed STREQUAL "bin/hello")
  message(FATAL_ERROR "the prefix should hold bin/hello alone, not: ${installed}")
endif()

execute_process(
  COMMAND ${PREFIX}/bin/hello
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output STREQUAL "hello world\n" OR NOT errors STREQUAL "")
  message(FATAL_ERROR
          "the installed hello gave status ${status}, output '${output}', errors '${errors}'")
endif()

# Checks that no file of runtime/ includes a runtime header from a later
# layer than its own, with the layers as runtime/README.md lists them: one
# numbered item per layer, naming its files in backquotes.
#
# Expects SOURCE_DIR.

file(STRINGS ${SOURCE_DIR}/runtime/README.md lines)
set(layer 0)
set(in_item FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9]+)\\. ")
    set(layer ${CMAKE_MATCH_1})
    set(in_item TRUE)
  elseif(NOT line MATCHES "^   ")
    set(in_item FALSE)
  endif()
  if(in_item)
    string(REGEX MATCHALL "`[A-Za-z]+`" names "${line}")
    foreach(name IN LISTS names)
      string(REPLACE "`" "" name ${name})
      if(EXISTS ${SOURCE_DIR}/runtime/${name}.hpp OR EXISTS ${SOURCE_DIR}/runtime/${name}.cpp)
        set(layer_of_${name} ${layer})
      endif()
    endforeach()
  endif()
endforeach()

set(faults "")
file(GLOB sources RELATIVE ${SOURCE_DIR}/runtime ${SOURCE_DIR}/runtime/*.hpp
     ${SOURCE_DIR}/runtime/*.cpp)
foreach(source IN LISTS sources)
  string(REGEX REPLACE "\\.[ch]pp$" "" name ${source})
  if(NOT DEFINED layer_of_${name})
    string(APPEND faults "runtime/${source} belongs to no layer\n")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/runtime/${source} includes REGEX "^#include \"runtime/")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^#include \"runtime/([A-Za-z]+)\\.hpp\".*" "\\1" used "${include}")
    if(NOT DEFINED layer_of_${used})
      string(APPEND faults "runtime/${source} includes ${used}, which belongs to no layer\n")
    elseif(layer_of_${used} GREATER layer_of_${name})
      string(APPEND faults "runtime/${source} (layer ${layer_of_${name}}) includes ${used} "
                           "(layer ${layer_of_${used}})\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The runtime's layers are broken:\n${faults}")
endif()

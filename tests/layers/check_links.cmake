# Fails when a program links what its layers keep it from: build/pimo draws no
# images, so it needs no image library; the command-line tools work on data
# alone, so they hold no terminal, console, screen or graphics code.
#
#   cmake -DPIMO=<program> -DTOOLS=<program,program,...> -P check_links.cmake
string(REPLACE "," ";" tools "${TOOLS}")
set(faults 0)

execute_process(COMMAND readelf -d ${PIMO} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf cannot read ${PIMO}")
endif()
string(REGEX MATCHALL "Shared library: \\[(libpng|libz)[^]]*\\]" images "${dynamic}")
if(images)
  list(TRANSFORM images REPLACE "Shared library: \\[(.*)\\]" "\\1")
  list(JOIN images ", " images)
  message("${PIMO} links ${images}; only the title program draws images")
  math(EXPR faults "${faults} + 1")
endif()

foreach(tool IN LISTS tools)
  execute_process(COMMAND nm -C --defined-only ${tool} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm cannot read ${tool}")
  endif()
  string(REGEX MATCHALL "[^\n]* (terminal|console|screen|video|graphics)::[^\n]*" screen_code "${symbols}")
  list(LENGTH screen_code count)
  if(count GREATER 0)
    list(GET screen_code 0 first)
    string(REGEX REPLACE "^[0-9a-f]* . " "" first "${first}")
    message("${tool} holds ${count} symbols of terminal, console, screen or graphics code, as ${first}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} program(s) link code their layers keep from them")
endif()
message("${PIMO} links no image library; ${TOOLS} hold no terminal code")

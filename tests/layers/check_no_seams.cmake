# Fails when a program holds test code: a symbol of a layer's test seam.
#
#   cmake -DNM=<nm> -DPROGRAMS=<file,file,...> -P check_no_seams.cmake
#
# Each file's symbol table is read with nm, demangled; a file without symbols
# (a stripped one) cannot be judged and fails too.
string(REPLACE "," ";" programs "${PROGRAMS}")
set(faults 0)
foreach(program IN LISTS programs)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${NM} -C ${program} RESULT_VARIABLE result OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR symbols STREQUAL "")
    message("${name}: nm reads no symbols (${result}): ${errors}")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  string(REGEX MATCHALL "[^\n]*test_seam[^\n]*" seams "${symbols}")
  list(LENGTH seams count)
  if(count GREATER 0)
    list(GET seams 0 first)
    message("${name} holds ${count} symbol(s) of a test seam, such as: ${first}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} program(s) with test code")
endif()
list(LENGTH programs count)
message("${count} programs, none with test code")

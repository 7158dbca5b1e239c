# pimo_library(NAME SOURCES... [LIBS ...]): a subsystem library that joins the pimo_all link group.
function(pimo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY PIMO_LIBRARIES ${name})
endfunction()

# A folder that builds programs lists them in programs.cmake, included once pimo_all exists.
function(pimo_programs_here)
  set_property(GLOBAL APPEND PROPERTY PIMO_PROGRAM_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

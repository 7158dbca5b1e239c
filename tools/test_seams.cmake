# Test seams (README, Layout). A layer with a test seam is built in two forms:
# NAME_programs for the programs, and NAME_tests, whose seamed sources are
# compiled with PIMO_TEST_SEAMS and which adds the sources only the tests use.
# Everything else names NAME, which links the form the program being linked
# asks for: the tests' form for a program with the property PIMO_TEST_SEAMS
# (tests, benchmarks and fuzz targets), the programs' form for any other.

# pimo_layer_library(NAME SOURCES ... [SEAMED ...] [TESTS_ONLY ...] [PUBLIC ...] [PRIVATE ...])
# SOURCES are compiled once for both forms; PUBLIC and PRIVATE are the links of both.
function(pimo_layer_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;SEAMED;TESTS_ONLY;PUBLIC;PRIVATE" ${ARGN})
  set(kind STATIC)
  if(PIMO_LAYER_LIBRARY)
    set(kind ${PIMO_LAYER_LIBRARY})
  endif()
  add_library(${name}_common OBJECT ${ARG_SOURCES})
  if(kind STREQUAL "SHARED")
    set_target_properties(${name}_common PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  add_library(${name}_programs ${kind} $<TARGET_OBJECTS:${name}_common> ${ARG_SEAMED})
  add_library(${name}_tests STATIC $<TARGET_OBJECTS:${name}_common> ${ARG_SEAMED} ${ARG_TESTS_ONLY})
  target_compile_definitions(${name}_tests PRIVATE PIMO_TEST_SEAMS)
  foreach(form common programs tests)
    target_link_libraries(${name}_${form} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  endforeach()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<IF:$<BOOL:$<TARGET_PROPERTY:PIMO_TEST_SEAMS>>,${name}_tests,${name}_programs>")
endfunction()

# pimo_use_test_seams(FOLDER): every program and library declared in FOLDER or
# below links the tests' forms.
function(pimo_use_test_seams folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      set_target_properties(${target} PROPERTIES PIMO_TEST_SEAMS ON)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    pimo_use_test_seams(${subfolder})
  endforeach()
endfunction()

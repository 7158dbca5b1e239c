# Fails when a source file includes a project header that the layer table does
# not let its layer use, or when the table itself is wrong.
#
#   cmake -DROOT=<source dir> -DTABLE=<layers.cmake> -P check_layers.cmake
#
# The table (PIMO_LAYERS and PIMO_LAYER_USES_<layer>, see the top layers.cmake)
# is read from TABLE. A file belongs to the longest listed folder its path
# starts with; an #include "path" names a header by its path from the top, and
# that header's layer must be the file's own or one its layer may use. Each line
# of the table must be needed: some file of the layer includes a header of each
# layer it names. A layer's test_seam.h is the opening its tests use: of the
# layers' files only its own may include it. Every .cpp and .h under the listed
# folders is read.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../tools/layer_graph.cmake)
include(${TABLE})

set(faults 0)
pimo_layer_table_faults(table_faults)
foreach(fault IN LISTS table_faults)
  message("${fault}")
  math(EXPR faults "${faults} + 1")
endforeach()

set(sources "")
foreach(layer IN LISTS PIMO_LAYERS)
  pimo_layer_reach(${layer} reach_${layer})
  list(APPEND reach_${layer} ${layer})
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.h)
  list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)

set(included "")  # "layer>used" for each pair some include joins
foreach(source IN LISTS sources)
  pimo_layer_of(${source} own)
  file(STRINGS ${ROOT}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    pimo_layer_of(${header} target)
    if(NOT target)
      list(JOIN PIMO_LAYERS ", " names)
      message("${source}:${number} includes \"${header}\", which is in no layer; "
              "include project headers by their path from the top folder (layers: ${names})")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    list(APPEND included "${own}>${target}")
    if(header MATCHES "(^|/)test_seam\\.h$" AND NOT target STREQUAL own)
      message("${source}:${number} includes \"${header}\", the test seam of ${target}; "
              "only ${target}'s own files and the tests may use it")
      math(EXPR faults "${faults} + 1")
    elseif(NOT target IN_LIST reach_${own})
      pimo_layer_uses_text(${own} uses)
      message("${source}:${number} includes \"${header}\", but ${own} may not use ${target}: ${uses}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES included)
foreach(layer IN LISTS PIMO_LAYERS)
  foreach(used IN LISTS PIMO_LAYER_USES_${layer})
    if(used IN_LIST PIMO_LAYERS AND NOT "${layer}>${used}" IN_LIST included)
      message("PIMO_LAYER_USES_${layer} names ${used}, but no file of ${layer} includes a header of ${used}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) against the layer table")
endif()
list(LENGTH sources count)
message("${count} files, every include follows the layer table and every line of it is needed")

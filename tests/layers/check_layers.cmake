# Fails when a source file includes a project header from a layer above its own.
#
#   cmake -DROOT=<source dir> -DLAYERS=<layer,layer,...> -P check_layers.cmake
#
# LAYERS lists folders bottom up. A file belongs to the longest listed folder
# its path starts with; an #include "path" names a header by its path from the
# top, and that header's layer must be the file's own or one listed before it.
# A layer's test_seam.h is the opening its tests use: of the layers' files only
# its own may include it. Every .cpp and .h under the listed folders is read.
string(REPLACE "," ";" layers "${LAYERS}")
string(REPLACE ";" " < " order "${layers}")

# The index of the layer path belongs to in out, -1 when it is in none.
function(layer_of path out)
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(sources "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.h)
  list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)

set(faults 0)
foreach(source IN LISTS sources)
  layer_of(${source} own)
  list(GET layers ${own} own_name)
  file(STRINGS ${ROOT}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    layer_of(${header} target)
    if(target EQUAL -1)
      message("${source}:${number} includes \"${header}\", which is in no layer; "
              "include project headers by their path from the top folder (layers: ${order})")
      math(EXPR faults "${faults} + 1")
    elseif(header MATCHES "(^|/)test_seam\\.h$" AND NOT target EQUAL own)
      list(GET layers ${target} target_name)
      message("${source}:${number} includes \"${header}\", the test seam of ${target_name}; "
              "only ${target_name}'s own files and the tests may use it")
      math(EXPR faults "${faults} + 1")
    elseif(target GREATER own)
      list(GET layers ${target} target_name)
      message("${source}:${number} includes \"${header}\", but ${target_name} is above ${own_name} "
              "in the layer order ${order}; code may include only its own layer and those before it")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layer order")
endif()
list(LENGTH sources count)
message("${count} files, every include follows the layer order ${order}")

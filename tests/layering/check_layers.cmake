# Fails when a file below SRC_DIR includes a header of a layer or stage
# that comes after its own, so that the layers keep stacking:
#   cmake -DSRC_DIR=<dir> -P check_layers.cmake
# A layer may include itself and the layers before it. Files directly in
# SRC_DIR (main.cc) sit above every layer.
cmake_minimum_required(VERSION 3.20)

set(layers
  base syntax print check
  compile/norm compile/convert compile/instantiate compile/compose compile/properties compile/late
  backend driver)
set(roots base syntax print check compile backend driver)

get_filename_component(SRC_DIR "${SRC_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SRC_DIR}")
  message(FATAL_ERROR "no source directory: '${SRC_DIR}'")
endif()

# The position of PATH's layer in `layers`, the longest that prefixes it;
# -1 when none does.
function(layer_rank path out)
  set(best -1)
  set(best_length 0)
  set(i 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${layer}/" AND n GREATER best_length)
      set(best ${i})
      set(best_length ${n})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

list(LENGTH layers top)
file(GLOB_RECURSE files RELATIVE "${SRC_DIR}" "${SRC_DIR}/*.h" "${SRC_DIR}/*.cc")
list(SORT files)
set(errors "")
set(count 0)
foreach(file IN LISTS files)
  math(EXPR count "${count} + 1")
  if(file MATCHES "/")
    layer_rank("${file}" own)
    if(own EQUAL -1)
      string(APPEND errors "${file} lies in no layer\n")
      continue()
    endif()
  else()
    set(own ${top})
  endif()
  file(STRINGS "${SRC_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    string(REGEX REPLACE "/.*$" "" root "${header}")
    if(NOT header MATCHES "/" OR NOT root IN_LIST roots)
      continue()  # a header of the build or of the file's own folder
    endif()
    layer_rank("${header}" theirs)
    if(theirs EQUAL -1)
      string(APPEND errors "${file} includes ${header}, which lies in no layer\n")
    elseif(theirs GREATER own)
      list(GET layers ${theirs} their_layer)
      string(APPEND errors "${file} includes ${header}, a header of the later layer ${their_layer}\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message("${errors}")
  message(FATAL_ERROR "an include climbs: a layer may include only itself and the layers before it")
endif()
message(STATUS "${count} files, no include climbs")

# Checks that no source of src/ includes a header of a higher layer.
#   cmake -DSOURCE_DIR=<repository>/src -P scripts/check_layers.cmake
# The layers, lowest first:
#   0  server/, offline/, async/, domain/, platform/   requests, storage, helpers
#   1  look/                                            theme, toasts, PDF output
#   2  widgets/                                         shared controls, form helpers
#   3  screens/                                         the screen families
#   4  app/, main.cpp                                   start-up and the root window
# Headers are included by their bare names, so a header's layer is that of
# the folder it lives in.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

function(layer_of path out)
  if(path MATCHES "^(server|offline|async|domain|platform)/")
    set(${out} 0 PARENT_SCOPE)
  elseif(path MATCHES "^look/")
    set(${out} 1 PARENT_SCOPE)
  elseif(path MATCHES "^widgets/")
    set(${out} 2 PARENT_SCOPE)
  elseif(path MATCHES "^screens/")
    set(${out} 3 PARENT_SCOPE)
  elseif(path MATCHES "^app/" OR path STREQUAL "main.cpp")
    set(${out} 4 PARENT_SCOPE)
  else()
    set(${out} -1 PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h)
foreach(h IN LISTS headers)
  get_filename_component(name ${h} NAME)
  if(DEFINED header_${name})
    message(SEND_ERROR "Two headers named ${name}: ${header_${name}} and ${h}")
  endif()
  set(header_${name} ${h})
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(found 0)
foreach(f IN LISTS sources)
  layer_of(${f} own)
  if(own LESS 0)
    message(SEND_ERROR "${f} lies in no layer: place it in one of the folders above")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
    get_filename_component(name ${included} NAME)
    if(NOT DEFINED header_${name})
      continue() # a generated file (moc) or a header of a library
    endif()
    layer_of(${header_${name}} theirs)
    if(theirs GREATER own)
      message(SEND_ERROR "${f} includes ${header_${name}}, a file of a higher layer")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
message(STATUS "${count} files checked, ${found} includes of a higher layer")

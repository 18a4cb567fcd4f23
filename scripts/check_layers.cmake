# Checks that no source of src/ includes a header of a higher layer.
#   cmake -DSOURCE_DIR=<repository>/src -P scripts/check_layers.cmake
# The layers, lowest first:
#   0  server/, offline/, async/, domain/, platform/   requests, storage, helpers
#   1  look/                                            theme, toasts, PDF output
#   2  widgets/                                         shared controls, form helpers
#   3  screens/                                         the screen families
#   4  app/, main.cpp                                   start-up and the root window
# Within the lowest layer, server/ (the transport, the session, the
# permissions) lies below offline/ (the cache, the queue and the requests of
# the screens over them): no file of server/ includes a header of offline/,
# directly or through the headers it includes.
# Headers are included by their bare names, so a header's layer is that of
# the folder it lives in.
cmake_policy(SET CMP0057 NEW)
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

# The headers of src/ that each file includes, by their bare names.
function(includes_of file out)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^#include \"")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
    get_filename_component(name ${included} NAME)
    if(DEFINED header_${name})
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The headers that reach offline/: its own, then every header that includes
# one of them, until no more are found.
set(reaching "")
set(others "")
foreach(h IN LISTS headers)
  get_filename_component(name ${h} NAME)
  includes_of(${h} includes_${name})
  if(h MATCHES "^offline/")
    list(APPEND reaching ${name})
  else()
    list(APPEND others ${name})
  endif()
endforeach()
set(grown TRUE)
while(grown)
  set(grown FALSE)
  foreach(name IN LISTS others)
    foreach(i IN LISTS includes_${name})
      if(i IN_LIST reaching)
        list(APPEND reaching ${name})
        list(REMOVE_ITEM others ${name})
        set(grown TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(found 0)
foreach(f IN LISTS sources)
  layer_of(${f} own)
  if(own LESS 0)
    message(SEND_ERROR "${f} lies in no layer: place it in one of the folders above")
    continue()
  endif()
  if(f MATCHES "^server/")
    includes_of(${f} direct)
    foreach(name IN LISTS direct)
      if(name IN_LIST reaching)
        message(SEND_ERROR "${f} includes ${header_${name}}, which is or includes a header of offline/")
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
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

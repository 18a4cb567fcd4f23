# Checks that every source of src/ includes headers of its own folder or of a
# lower layer only.
#   cmake -DSOURCE_DIR=<repository>/src -P scripts/check_layers.cmake
# The layers, lowest first, one folder each (its subfolders belong to it):
#   base/      the error type, JSON helpers, readers, which keys name a secret
#   domain/    the pawnshop's arithmetic and words
#   async/     coroutine primitives: awaiting, background work, awaited results
#   platform/  this computer: secrets, files, network, dialogs, printing, links
#   server/    transport, session, permissions, preferences
#   offline/   the requests of the screens, the cache, the queue, the database
#   look/      theme, toasts, the App facade, PDF output
#   state/     the bases of the screens' states: loaders and the sender
#   widgets/   shared controls and their controllers
#   screens/   the screen families
#   app/       start-up and the root window; main.cpp ranks with it
# A folder of src/ that is not named here fails the check: a new folder takes
# its place in the order first. Headers are included by their bare names, so
# a header's layer is that of the folder it lives in; since no header includes
# one of a higher layer, nothing reaches one through the headers it includes.
cmake_policy(SET CMP0057 NEW)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(layers base domain async platform server offline look state widgets screens app)

# The rank of a file of src/ by its path, or -1 when it lies in no layer.
function(layer_of path out)
  if(path STREQUAL "main.cpp")
    list(FIND layers app rank)
  elseif(path MATCHES "^([^/]+)/")
    list(FIND layers ${CMAKE_MATCH_1} rank)
  else()
    set(rank -1)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(found 0)
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(e IN LISTS entries)
  if(IS_DIRECTORY ${SOURCE_DIR}/${e})
    if(NOT e IN_LIST layers)
      message(SEND_ERROR "src/${e}/ is no layer: give it its place in the order of scripts/check_layers.cmake")
      math(EXPR found "${found} + 1")
    endif()
  elseif(NOT e STREQUAL "main.cpp" AND NOT e STREQUAL "CMakeLists.txt")
    message(SEND_ERROR "src/${e} lies in no layer: place it in one of the folders")
    math(EXPR found "${found} + 1")
  endif()
endforeach()

file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h)
foreach(h IN LISTS headers)
  get_filename_component(name ${h} NAME)
  if(DEFINED header_${name})
    message(SEND_ERROR "Two headers named ${name}: ${header_${name}} and ${h}")
    math(EXPR found "${found} + 1")
  endif()
  set(header_${name} ${h})
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(f IN LISTS sources)
  layer_of(${f} own)
  if(own LESS 0)
    continue() # told above, with its folder
  endif()
  file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    get_filename_component(name ${included} NAME)
    if(NOT DEFINED header_${name})
      continue() # a generated file (moc) or a header of a library
    endif()
    layer_of(${header_${name}} theirs)
    if(theirs GREATER own)
      list(GET layers ${own} ownName)
      list(GET layers ${theirs} theirName)
      message(SEND_ERROR "${f} includes ${header_${name}}: ${theirName}/ lies above ${ownName}/")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
message(STATUS "${count} files checked, ${found} faults against the order of the layers")

# Checks that every QML file of the module that the code names by its path
# exists, so that a file moved or renamed cannot leave a page that fails to
# open only when the user reaches it.
#   cmake -DSOURCE_DIR=<repository>/src -P scripts/check_qml_paths.cmake
# Two kinds of names are checked:
#   "qrc:/qt/qml/Varnel/<path>.qml" (or ":/qt/qml/Varnel/<path>.qml") in any
#   source or QML file: the module's file src/<path>.qml;
#   "<name>.qml" without a scheme in a QML file (setSource, Qt.resolvedUrl,
#   source:): a file beside it (or below it).
# Other resource prefixes (the base addresses of components made from text)
# name no file and are left alone.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.qml)
set(missing "")
set(checked 0)
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  get_filename_component(dir ${source} DIRECTORY)
  # Every string literal that ends in .qml.
  string(REGEX MATCHALL "\"[^\"\n]*\\.qml\"" names "${text}")
  foreach(quoted IN LISTS names)
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" name "${quoted}")
    set(target "")
    if(name MATCHES "^(qrc)?:/qt/qml/Varnel/(.+)$")
      set(target "${CMAKE_MATCH_2}")
    elseif(source MATCHES "\\.qml$" AND name MATCHES "^[A-Za-z0-9_][A-Za-z0-9_/.-]*\\.qml$"
           AND NOT name MATCHES "\\*")
      if(dir)
        set(target "${dir}/${name}")
      else()
        set(target "${name}")
      endif()
    endif()
    if(target STREQUAL "")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    if(NOT EXISTS ${SOURCE_DIR}/${target})
      list(APPEND missing "${source}: \"${name}\" (no src/${target})")
    endif()
  endforeach()
endforeach()

if(missing)
  list(JOIN missing "\n  " lines)
  message(FATAL_ERROR "QML files named by a path that does not exist:\n  ${lines}")
endif()
message(STATUS "${checked} QML paths named in the sources, all present")

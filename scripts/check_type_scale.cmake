# Checks that no QML file of the module writes a text size as a number: a
# size is one of the type scale's names (Type.body, Type.caption, ...,
# src/look/type_scale.h), so that the program keeps its few sizes.
#   cmake -DSOURCE_DIR=<repository>/src -P scripts/check_type_scale.cmake
# Looked at: font.pixelSize and the size properties that are handed on to
# it (fontSize, headlineSize, an AvatarDisc's pixelSize), also inside a
# condition (a ? 12 : 14). The floor of a text that shrinks to fit
# (minimumPixelSize) is no size of the scale and is left alone.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.qml)
set(found "")
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  # One list item a line: the semicolons of QML would split a list, so they
  # are kept as a mark, read as the end of a binding.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REPLACE "<semicolon>" "}" bindings "${line}")
    if(bindings MATCHES "(^|[^A-Za-z])(pixelSize|fontSize|headlineSize)[ \t]*:[^}]*[0-9]")
      string(REPLACE "<semicolon>" "\\;" line "${line}")
      string(STRIP "${line}" line)
      list(APPEND found "${source}:${number}: ${line}")
    endif()
  endforeach()
endforeach()

if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "Text sizes written as numbers (name one of the type scale instead):\n  ${text}")
endif()

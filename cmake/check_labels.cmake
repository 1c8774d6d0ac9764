# Checks that the toolkit, the widgets and the screens make their labels through the
# shared pieces (themedlabel::create, servertext::CappedLabel, ElidedTextLabel), which cut
# a server's overlong text before it is laid out; a plain QLabel lays out megabytes. Run
# as the CTest test app/labels, or:
#   cmake -DAPP_DIR=<source>/app -P cmake/check_labels.cmake

cmake_minimum_required(VERSION 3.25)

# Files that may make or derive from a plain QLabel, and why.
set(_allowed
  # the capped label itself
  toolkit/server_text.h
  # a badge showing a count it formats itself from a number
  uis/widgets/common/badged_icon.h)

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()

file(GLOB_RECURSE _sources RELATIVE "${APP_DIR}" "${APP_DIR}/toolkit/*.cpp" "${APP_DIR}/toolkit/*.h"
     "${APP_DIR}/uis/*.cpp" "${APP_DIR}/uis/*.h")
set(_faults)
foreach(_source IN LISTS _sources)
  if(_source IN_LIST _allowed)
    continue()
  endif()
  # One list element a line; a semicolon would split a line in two.
  file(READ "${APP_DIR}/${_source}" _content)
  string(REPLACE ";" "," _content "${_content}") # (a statement's end is then a comma)
  string(REPLACE "\n" ";" _lines "${_content}")
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(_line MATCHES "^[ \t]*//")
      continue()
    endif()
    if(_line MATCHES "new[ \t]+QLabel[ \t]*[(,{]" OR _line MATCHES "public[ \t]+QLabel([^A-Za-z0-9_]|$)")
      string(STRIP "${_line}" _shown)
      list(APPEND _faults "app/${_source}:${_number}: ${_shown}")
    endif()
  endforeach()
endforeach()

list(LENGTH _sources _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${APP_DIR}")
endif()
if(_faults)
  list(JOIN _faults "\n  " _report)
  message(FATAL_ERROR "plain QLabel made where server text may reach it; use themedlabel::create or "
                      "servertext::CappedLabel (toolkit/server_text.h):\n  ${_report}")
endif()

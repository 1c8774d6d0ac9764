# Checks that the forms the code base settled on stay the only ones, so that an older
# way of doing the same thing cannot come back file by file. Run as the CTest test
# app/house_forms, or:
#   cmake -DAPP_DIR=<source>/app -P cmake/check_house_forms.cmake
#
#  - a full-height sheet opens through presentFullHeight (toolkit/full_height_sheet.h), not by
#    setting fullHeight on its options in a screen;
#  - whether a page runs right to left is read from the layout direction (the widget's,
#    or Bidi), never from the language code.

cmake_minimum_required(VERSION 3.25)

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()

# Where the interface's direction is decided from the language, once for the whole
# application (the root view, app.cpp, also does; it is outside the interface's folders).
set(_direction_owners uis/theme/app_theme.cpp)
# Where presentFullHeight itself sets the option.
set(_sheet_owners toolkit/full_height_sheet.h)

file(GLOB_RECURSE _sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.cpp" "${APP_DIR}/*.h")
list(LENGTH _sources _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${APP_DIR}")
endif()

set(_faults)
foreach(_source IN LISTS _sources)
  # One list element a line; a semicolon would split a line in two.
  file(READ "${APP_DIR}/${_source}" _content)
  string(REPLACE ";" "," _content "${_content}")
  string(REPLACE "\n" ";" _lines "${_content}")
  set(_in_ui FALSE)
  if(_source MATCHES "^(uis|toolkit)/")
    set(_in_ui TRUE)
  endif()
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(_line MATCHES "^[ \t]*//")
      continue()
    endif()
    # Only the code before a trailing comment counts.
    string(REGEX REPLACE "[ \t]//[^\"]*$" "" _code "${_line}")
    set(_why "")
    if(_in_ui AND _code MATCHES "fullHeight[ \t]*=[ \t]*true" AND NOT _source IN_LIST _sheet_owners)
      set(_why "open a full-height sheet with presentFullHeight (toolkit/full_height_sheet.h)")
    elseif(_in_ui AND NOT _source IN_LIST _direction_owners
           AND (_code MATCHES "AppLocalizations::isRtl\\("
                OR (_code MATCHES "([Rr]tl|RightToLeft)" AND _code MATCHES "u\"(ar|ckb|en)\"")))
      set(_why "read right to left from the layout direction (layoutDirection(), Bidi), not the language")
    endif()
    if(_why)
      string(STRIP "${_line}" _shown)
      list(APPEND _faults "app/${_source}:${_number}: ${_why}: ${_shown}")
    endif()
  endforeach()
endforeach()

if(_faults)
  list(LENGTH _faults _found)
  list(JOIN _faults "\n  " _report)
  message(FATAL_ERROR "${_found} lines in an older form than the code base settled on:\n  ${_report}")
endif()

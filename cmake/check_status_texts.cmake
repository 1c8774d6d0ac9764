# Checks that the widgets and screens ask the records and the status vocabulary
# (classes/enums/status_vocabulary.h) what a status means instead of comparing it with a
# text, and that the screens paint with tones instead of reading the palette. Run as the
# CTest test app/status_texts, or:
#   cmake -DAPP_DIR=<source>/app -P cmake/check_status_texts.cmake
#
# With -DSAMPLE=<file> it checks one file whose every line that must be flagged ends in
# "// flagged", and fails unless exactly those lines are flagged (the test of the check).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/text_lines.cmake")

# Files that may compare a status with a text, and why.
set(_allowed
  # the one label and tone of a merchant's status
  uis/widgets/admin/merchant_status_badge.cpp
  # the one label and tone of a quote request's status
  uis/widgets/order/order_request_status.cpp
  # the one tone of a support ticket's status
  uis/widgets/support/ticket_status_tone.cpp)

# An identifier ending in "status" (a field, a local, a getter), compared with a text
# literal on either side, or through compare().
set(_literal "(u8?\"|\"|QStringLiteral[ \t]*\\(|QLatin1String(View)?[ \t]*\\(|QStringView[ \t]*\\()")
set(_status_name "[A-Za-z0-9_]*[sS]tatus([ \t]*\\([ \t]*\\))?")
set(_status_compared "${_status_name}[ \t]*[!=]=[ \t]*${_literal}")
set(_literal_compared "(u8?\"[^\"]*\"(_s)?|QStringLiteral\\(\"[^\"]*\"\\)|QLatin1String(View)?\\(\"[^\"]*\"\\))[ \t]*[!=]=[ \t]*[A-Za-z0-9_.>()-]*[sS]tatus([^A-Za-z0-9_]|$)")
set(_status_compare_call "${_status_name}\\.compare[ \t]*\\([ \t]*${_literal}")
set(_palette_call "AppPalette[ \t]*::[ \t]*current[ \t]*\\(")

# The faults of one file (path relative to app/), as "<line>: <text>" entries. A screen
# (and the sample) also may not read the palette.
function(_faults_of path relative out)
  set(palette_too FALSE)
  if(relative STREQUAL "sample" OR relative MATCHES "^uis/screens/")
    set(palette_too TRUE)
  endif()
  text_lines("${path}" _lines)
  set(_found)
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(_line MATCHES "^[ \t]*//")
      continue()
    endif()
    # What follows a line comment is not code.
    string(REGEX REPLACE "//.*$" "" _code "${_line}")
    set(_fault FALSE)
    if(NOT relative IN_LIST _allowed)
      if(_code MATCHES "${_status_compared}" OR _code MATCHES "${_literal_compared}"
         OR _code MATCHES "${_status_compare_call}")
        set(_fault TRUE)
      endif()
    endif()
    if(palette_too AND _code MATCHES "${_palette_call}")
      set(_fault TRUE)
    endif()
    if(_fault)
      string(STRIP "${_line}" _shown)
      list(APPEND _found "${_number}: ${_shown}")
    endif()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

if(SAMPLE)
  _faults_of("${SAMPLE}" "sample" _found)
  include("${CMAKE_CURRENT_LIST_DIR}/flagged_sample.cmake")
  check_flagged_sample("${SAMPLE}" "${_found}")
  return()
endif()

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()

text_faults(_faults ROOT "${APP_DIR}" SHOWN "app/" GLOBS "uis/*.cpp" "uis/*.h" FAULTS_OF _faults_of)

if(_faults)
  list(JOIN _faults "\n  " _report)
  message(FATAL_ERROR "a status compared with a text, or a palette read in a screen: ask the record or the "
                      "status vocabulary (classes/enums/status_vocabulary.h), paint with tones "
                      "(toneColor, themedlabel, ToneIcon):\n  ${_report}")
endif()

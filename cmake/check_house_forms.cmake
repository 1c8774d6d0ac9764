# Checks that the forms the code base settled on stay the only ones, so that an older
# way of doing the same thing cannot come back file by file. Run as the CTest test
# app/house_forms, or:
#   cmake -DAPP_DIR=<source>/app -P cmake/check_house_forms.cmake
#
#  - a full-height sheet opens through presentFullHeight (toolkit/full_height_sheet.h), not by
#    setting fullHeight on its options in a screen;
#  - whether a page runs right to left is read from the layout direction (the widget's,
#    or Bidi), never from the language code;
#  - a screen or widget catches no failure by hand: an action runs through GuardedAction
#    (toolkit/guarded_action.h), a load through its holder and PageStates. A catch that
#    must stay says why in a comment on its line or the line before or after it;
#  - no build(), rebuild(), constructor or _fill… helper of a screen or widget is longer
#    than 80 lines (from its signature to its closing brace), whether defined at the start
#    of a line or inside its class: a longer one is split into the sections it builds.
#  - bold through the font's weight (QFont::Bold), string literals as u"…"_s in sources,
#    and the localisations object called texts (or …Texts);
#  - a label shows plain text (servertext::CappedLabel starts so): it is told that its text
#    is rich text only where the application writes the markup itself, in the files of
#    _rich_text_owners, never for a text that may come from a server.

cmake_minimum_required(VERSION 3.25)

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()

# Where the interface's direction is decided from the language, once for the whole
# application (the root view, app.cpp, also does; it is outside the interface's folders).
set(_direction_owners uis/theme/app_theme.cpp)
# Where presentFullHeight itself sets the option.
set(_sheet_owners toolkit/full_height_sheet.h)
# Labels whose markup the application writes itself (the welcome screen's terms and note).
set(_rich_text_owners uis/screens/auth/welcome_screen.cpp)

file(GLOB_RECURSE _sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.cpp" "${APP_DIR}/*.h")
list(LENGTH _sources _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${APP_DIR}")
endif()

set(_longest_build 80)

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
  set(_previous "")
  set(_build_start 0)
  set(_build_name "")
  # The same for a function written inside its class (four spaces in): its signature is
  # confirmed by the brace that opens its body.
  set(_inner_pending 0)
  set(_inner_start 0)
  set(_inner_name "")
  set(_catch_line 0)
  set(_catch_text "")
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    # A catch is answered by a comment on the line before it, on its own line or in the
    # three lines after it (in a chain of catches, the comment may sit in the last one).
    if(_catch_line)
      if(_line MATCHES "//")
        set(_catch_line 0)
      else()
        math(EXPR _catch_left "${_catch_left} - 1")
        if(_catch_left EQUAL 0)
          string(STRIP "${_catch_text}" _shown)
          list(APPEND _faults "app/${_source}:${_catch_line}: run the action through GuardedAction or the load through its holder, or say in a comment why this catch stays: ${_shown}")
          set(_catch_line 0)
        endif()
      endif()
    endif()
    if(_in_ui AND _source MATCHES "\\.cpp$")
      if(_line MATCHES "^[A-Za-z].*::(re)?build\\(.*\\)[ \t]*(const)?[ \t]*$"
         OR _line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)::\\1\\("
         OR _line MATCHES "^[A-Za-z].*::_fill[A-Za-z0-9_]*\\(")
        set(_build_start ${_number})
        set(_build_name "${_line}")
      elseif(_build_start AND _line STREQUAL "}")
        math(EXPR _build_length "${_number} - ${_build_start} + 1")
        if(_build_length GREATER _longest_build)
          string(STRIP "${_build_name}" _shown)
          list(APPEND _faults "app/${_source}:${_build_start}: ${_build_length} lines, split it into the sections it builds (at most ${_longest_build}): ${_shown}")
        endif()
        set(_build_start 0)
      endif()
      if(_inner_start AND _line STREQUAL "    }")
        math(EXPR _build_length "${_number} - ${_inner_start} + 1")
        if(_build_length GREATER _longest_build)
          string(STRIP "${_inner_name}" _shown)
          list(APPEND _faults "app/${_source}:${_inner_start}: ${_build_length} lines, split it into the sections it builds (at most ${_longest_build}): ${_shown}")
        endif()
        set(_inner_start 0)
      elseif(_inner_pending)
        if(_line STREQUAL "    {")
          set(_inner_start ${_inner_pending})
          set(_inner_pending 0)
        elseif(NOT _line MATCHES "^        ")
          set(_inner_pending 0)
        endif()
      elseif(NOT _inner_start
             AND (_line MATCHES "^    (explicit )?[A-Z][A-Za-z0-9]*\\([^,]*$"
                  OR _line MATCHES "^    void (re)?build\\(\\)"
                  OR _line MATCHES "^    [A-Za-z].* _fill[A-Za-z0-9_]*\\(")
             AND NOT _line MATCHES "[,]$")
        set(_inner_pending ${_number})
        set(_inner_name "${_line}")
      endif()
    endif()
    if(_line MATCHES "^[ \t]*//")
      set(_previous "${_line}")
      continue()
    endif()
    if(_source MATCHES "^uis/" AND _line MATCHES "catch[ \t]*\\(" AND NOT _line MATCHES "//" AND NOT _previous MATCHES "^[ \t]*//")
      if(NOT _catch_line)
        set(_catch_line ${_number})
        set(_catch_text "${_line}")
      endif()
      set(_catch_left 3)
    endif()
    set(_previous "${_line}")
    # Only the code before a trailing comment counts.
    string(REGEX REPLACE "[ \t]//[^\"]*$" "" _code "${_line}")
    set(_why "")
    if(_code MATCHES "\\.setBold\\(true\\)")
      set(_why "set bold through the weight, QFont::Bold")
    elseif(_source MATCHES "\\.cpp$" AND _code MATCHES "QStringLiteral\\(")
      set(_why "write the literal as u\"…\"_s")
    elseif(_code MATCHES "AppLocalizations[ \t]*&?[ \t]*[A-Za-z0-9_]+[ \t]*[=,)]"
           AND NOT _code MATCHES "AppLocalizations[ \t]*&?[ \t]*([A-Za-z0-9_]*Texts|_?texts)[ \t]*[=,)]")
      set(_why "call the localisations object texts")
    elseif(_in_ui AND _code MATCHES "setTextFormat\\(Qt::(RichText|AutoText)\\)" AND NOT _source IN_LIST _rich_text_owners)
      set(_why "a label shows plain text, markup only where the application writes it (_rich_text_owners)")
    elseif(_in_ui AND _code MATCHES "fullHeight[ \t]*=[ \t]*true" AND NOT _source IN_LIST _sheet_owners)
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

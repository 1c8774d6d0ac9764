# Checks that a coroutine of a screen, sheet, dialog or widget touches nothing of its page
# between a co_await and its check that the page is still there: the page may have closed
# while it waited. After each co_await, until a line that tests one of the file's QPointer
# guards (`if (!self`, `!guard`, `if (page && ...`) or the end of the function, it fails on
# the page's texts (AppLocalizations::of(this)), the message bar (showMessage), a provider
# looked up through the page (read<...>, watch<...>), the page's navigator (navigator()), its
# rebuild (markNeedsRebuild()), anything found from it (MessageBar::of(this), this->...), and
# a member written or called (`_busy = false`, `++_sequence`, `_showError(...)`). An else
# branch, and the line after a co_return of its own, do not follow the wait.
#
# It reads text, line by line, not the program. It does not see: a member function called
# without an underscore (setEnabled(...), update()), `this` handed to a helper, a loop whose
# next turn comes back above the wait, a lambda that captures `this` and runs later, a
# co_return inside a braced if (taken as the end of the way that waited), a wait in a
# helper the coroutine calls, or a guard that is tested but not acted on. A line that is safe for a reason the check cannot see goes in the allow
# list below, with the reason. Run as the CTest test app/coroutine_waits, or:
#   cmake -DAPP_DIR=<source>/app -P cmake/check_coroutine_waits.cmake
#
# With -DSAMPLE=<file> it checks one file whose every line that must be flagged ends in
# "// flagged", and fails unless exactly those lines are flagged (the test of the check).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/text_lines.cmake")

# "<file relative to app/>:<text the line contains>" for lines the check may not flag, and why.
set(_allowed
  # the guard's own report tests the guard it is given
  "toolkit/guarded_action.cpp:_report(guard, error, failure)")

set(_touches
  "AppLocalizations::of[ \t]*\\([ \t]*this[ \t]*\\)"
  "(^|[^A-Za-z0-9_])showMessage[ \t]*\\("
  "(^|[^A-Za-z0-9_>.])(read|watch)[ \t]*<"
  "(^|[^A-Za-z0-9_>.])navigator[ \t]*\\([ \t]*\\)"
  "(^|[^A-Za-z0-9_>.])markNeedsRebuild[ \t]*\\("
  "(^|[^A-Za-z0-9_])[A-Za-z]+::of[ \t]*\\([ \t]*this[ \t]*\\)"
  "(^|[^A-Za-z0-9_])this[ \t]*->"
  # a member written: assigned, stepped, or called
  "(^|[^A-Za-z0-9_>.])_[a-z][A-Za-z0-9_]*[ \t]*([-+*/|&]?=[^=]|\\+\\+|--|\\()"
  "(\\+\\+|--)[ \t]*_[a-z][A-Za-z0-9_]*")

# The faults of one file, as "<line>: <text>" entries.
function(_faults_of path relative out)
  file(READ "${path}" _content)
  # One list element a line; a semicolon (kept as "@", which ends a statement) would split
  # a line in two, and a bracket left open would join lines.
  string(REPLACE "@" " " _content "${_content}")
  string(REPLACE ";" "@" _content "${_content}")
  string(REPLACE "[" "<" _content "${_content}")
  string(REPLACE "]" ">" _content "${_content}")
  string(REPLACE "\n" ";" _lines "${_content}")
  # The guards this file declares: QPointer self(this), QPointer<QWidget> guard(context).
  string(REGEX MATCHALL "QPointer(<[^>]*>)?[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({=]" _declared "${_content}")
  set(_guards)
  foreach(_declaration IN LISTS _declared)
    string(REGEX REPLACE "^QPointer(<[^>]*>)?[ \t]+([A-Za-z_][A-Za-z0-9_]*).*$" "\\2" _name "${_declaration}")
    list(APPEND _guards "${_name}")
  endforeach()
  list(REMOVE_DUPLICATES _guards)
  set(_guard_test "\\$^")
  if(_guards)
    list(JOIN _guards "|" _names)
    # `!self`, `if (self)`, `&& self &&`, `self.isNull()`
    set(_operand "(\\(|&&|\\|\\|)[ \t]*(${_names})[ \t]*(\\)|&&|\\|\\|)")
    set(_guard_test "(![ \t]*(${_names})([^A-Za-z0-9_]|$)|${_operand}|(${_names})\\.isNull\\(\\))")
  endif()
  set(_found)
  set(_number 0)
  set(_waiting FALSE)
  set(_awaiting FALSE) # a co_await seen, its statement not ended yet
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    # What follows a line comment is not code.
    string(REGEX REPLACE "//.*$" "" _code "${_line}")
    # The function ends; an else branch does not follow the wait of its if branch; a
    # co_return of its own ends the way that waited.
    if(_code MATCHES "^}" OR _code MATCHES "^[ \t]*}[ \t]*else" OR _code MATCHES "^[ \t]*co_return[ \t]*@")
      set(_waiting FALSE)
      set(_awaiting FALSE)
    endif()
    if(_waiting AND _code MATCHES "${_guard_test}")
      set(_waiting FALSE)
    elseif(_waiting)
      set(_fault FALSE)
      foreach(_touch IN LISTS _touches)
        if(_code MATCHES "${_touch}")
          set(_fault TRUE)
        endif()
      endforeach()
      if(_fault)
        string(STRIP "${_line}" _shown)
        string(REPLACE "@" ";" _shown "${_shown}")
        foreach(_allowance IN LISTS _allowed)
          string(REGEX MATCH "^[^:]+" _allowed_file "${_allowance}")
          string(REGEX REPLACE "^[^:]+:" "" _allowed_text "${_allowance}")
          string(FIND "${_shown}" "${_allowed_text}" _at)
          if(_allowed_file STREQUAL relative AND _at GREATER -1)
            set(_fault FALSE)
          endif()
        endforeach()
      endif()
      if(_fault)
        list(APPEND _found "${_number}: ${_shown}")
      endif()
    endif()
    # The wait ends with its statement: what the statement passes is read before it.
    if(_code MATCHES "(^|[^A-Za-z0-9_])co_await([^A-Za-z0-9_]|$)")
      set(_awaiting TRUE)
    endif()
    if(_awaiting AND _code MATCHES "@")
      set(_awaiting FALSE)
      set(_waiting TRUE)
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

text_faults(_faults ROOT "${APP_DIR}" SHOWN "app/" GLOBS "uis/*.cpp" "toolkit/*.cpp" ONLY_WITH "co_await"
            FAULTS_OF _faults_of)

if(_faults)
  list(JOIN _faults "\n  " _report)
  message(FATAL_ERROR "the page touched after a co_await before its guard is tested (the page may have "
                      "closed while it waited: `if (!self) co_return;` first):\n  ${_report}")
endif()

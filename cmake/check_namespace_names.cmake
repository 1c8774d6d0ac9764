# Checks that every namespace our sources declare is named in one style: lowercase letters
# and digits run together (`merchantcards`, `orderstatus`, `radiogrouptest`), for each part
# of a nested name (`demo::seed`) and for an alias (`namespace r = routenames`: `r`). Run as
# the CTest test house/namespace_names, or:
#   cmake -DSOURCE_DIR=<source> -P cmake/check_namespace_names.cmake
#
# It reads text, line by line: a declaration is a line that starts with `namespace <name>`
# (or `inline namespace`) followed by `{`, `=`, a comment or the line's end. It does not see
# a declaration that does not start its line (`} namespace x {`), one whose name is on the
# next line, one made by a macro, or sources outside the folders below. What our sources
# only use (`Qt::`, `std::`, `using namespace`, an alias's target) is not a declaration.
#
# With -DSAMPLE=<file> it checks one file whose every line that must be flagged ends in
# "// flagged", and fails unless exactly those lines are flagged (the test of the check).

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/text_lines.cmake")

# Namespaces of other libraries that our sources declare into (to name a class ahead), and why.
set(_foreign
  # QtKeychain's jobs, named ahead in plugins/secure_storage/secure_storage_plugin.h
  QKeychain)

set(_identifier "[A-Za-z_][A-Za-z0-9_]*")
set(_declaration "^[ \t]*(inline[ \t]+)?namespace[ \t]+(${_identifier}([ \t]*::[ \t]*${_identifier})*)[ \t]*({|=|/|$)")

# The faults of one file, as "<line>: <text>" entries.
function(_faults_of path relative out)
  text_lines("${path}" _lines)
  set(_found)
  set(_number 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _number "${_number} + 1")
    if(NOT _line MATCHES "${_declaration}")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]" "" _name "${CMAKE_MATCH_2}")
    string(REPLACE "::" ";" _parts "${_name}")
    foreach(_part IN LISTS _parts)
      if(NOT _part MATCHES "^[a-z][a-z0-9]*$" AND NOT _part IN_LIST _foreign)
        string(STRIP "${_line}" _shown)
        list(APPEND _found "${_number}: ${_shown}")
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

if(SAMPLE)
  _faults_of("${SAMPLE}" "sample" _found)
  include("${CMAKE_CURRENT_LIST_DIR}/flagged_sample.cmake")
  check_flagged_sample("${SAMPLE}" "${_found}")
  return()
endif()

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(_globs)
foreach(_folder IN ITEMS app bench engine fuzz host plugins tests tools)
  list(APPEND _globs "${_folder}/*.h" "${_folder}/*.cpp" "${_folder}/*.in")
endforeach()
text_faults(_faults ROOT "${SOURCE_DIR}" GLOBS ${_globs} ONLY_WITH "namespace[ \t]+[A-Za-z_]" FAULTS_OF _faults_of)

if(_faults)
  list(JOIN _faults "\n  " _report)
  message(FATAL_ERROR "a namespace named in another style: lowercase, run together (`orderstatus`, "
                      "`radiogrouptest`, not `OrderStatus` or `radio_group_test`):\n  ${_report}")
endif()

# text_lines(<file> <out>) reads a file for the text checks as a list of its lines, one
# element a line, numbered from 1 by the order of the list. A semicolon (which would split
# a line in two) is read as a comma and a bracket (which, left open, would join lines) as
# an angle bracket.
function(text_lines path out)
  file(READ "${path}" _content)
  string(REPLACE ";" "," _content "${_content}")
  string(REPLACE "[" "<" _content "${_content}")
  string(REPLACE "]" ">" _content "${_content}")
  string(REPLACE "\n" ";" _lines "${_content}")
  set(${out} "${_lines}" PARENT_SCOPE)
endfunction()

# text_faults(<out> ROOT <folder> SHOWN <prefix> GLOBS <glob>... [ONLY_WITH <regex>]
#             FAULTS_OF <function>)
# The faults of every file under <folder> that a glob (relative to it) finds, as
# "<prefix><file>:<line>: <text>" entries: <function>(<path> <file> <out>) gives a file's
# "<line>: <text>" entries; a file without a line matching ONLY_WITH is not read whole.
# Fails when the globs find no file (a check that reads nothing passes for nothing).
function(text_faults out)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "ROOT;SHOWN;ONLY_WITH;FAULTS_OF" "GLOBS")
  set(_globs)
  foreach(_glob IN LISTS _arg_GLOBS)
    list(APPEND _globs "${_arg_ROOT}/${_glob}")
  endforeach()
  file(GLOB_RECURSE _sources RELATIVE "${_arg_ROOT}" ${_globs})
  if(NOT _sources)
    message(FATAL_ERROR "no sources found under ${_arg_ROOT} (${_arg_GLOBS})")
  endif()
  set(_faults)
  foreach(_source IN LISTS _sources)
    if(_arg_ONLY_WITH)
      file(STRINGS "${_arg_ROOT}/${_source}" _hint REGEX "${_arg_ONLY_WITH}" LIMIT_COUNT 1)
      if(NOT _hint)
        continue()
      endif()
    endif()
    cmake_language(CALL "${_arg_FAULTS_OF}" "${_arg_ROOT}/${_source}" "${_source}" _found)
    foreach(_entry IN LISTS _found)
      # A line's own semicolon splits its entry: the empty rest is no fault.
      if(NOT _entry STREQUAL "")
        list(APPEND _faults "${_arg_SHOWN}${_source}:${_entry}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${_faults}" PARENT_SCOPE)
endfunction()

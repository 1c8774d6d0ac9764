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

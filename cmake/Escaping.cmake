# A text in the form each kind of generated file needs to carry it as it is:
# kestrune_escape_<format>(value result-variable).
function(kestrune_escape_cpp value result)
  string(REPLACE "\\" "\\\\" escaped "${value}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  # A "??" sequence would draw the compiler's trigraph warning.
  string(REPLACE "?" "\\?" escaped "${escaped}")
  set(${result} "${escaped}" PARENT_SCOPE)
endfunction()

function(kestrune_escape_xml value result)
  string(REPLACE "&" "&amp;" escaped "${value}")
  string(REPLACE "<" "&lt;" escaped "${escaped}")
  string(REPLACE ">" "&gt;" escaped "${escaped}")
  string(REPLACE "\"" "&quot;" escaped "${escaped}")
  string(REPLACE "'" "&apos;" escaped "${escaped}")
  set(${result} "${escaped}" PARENT_SCOPE)
endfunction()

# groff takes a backslash as an escape and a leading '.' or ''' as a
# request. '-', '^', '~', ''' and '`' are written as the named ASCII glyphs
# that the manual macros ask for: some groff versions render the bare ones as
# typographic glyphs that cannot be copied back into a browser or a mail
# program.
function(kestrune_escape_roff value result)
  string(REPLACE "\\" "\\e" escaped "${value}")
  string(REPLACE "-" "\\-" escaped "${escaped}")
  string(REPLACE "^" "\\(ha" escaped "${escaped}")
  string(REPLACE "~" "\\(ti" escaped "${escaped}")
  string(REPLACE "'" "\\(aq" escaped "${escaped}")
  string(REPLACE "`" "\\(ga" escaped "${escaped}")
  # An address longer than the line may break after these, without a hyphen.
  string(REGEX REPLACE "([/.?&#@])" "\\1\\\\:" escaped "${escaped}")
  # \& keeps a leading '.' from reading as a request, \% keeps the word whole.
  set(${result} "\\&\\%${escaped}" PARENT_SCOPE)
endfunction()

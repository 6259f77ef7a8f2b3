# The public suffix list that Debian's publicsuffix package installs, turned
# into public_suffix_rules.inc: one C++ string literal, a rule a line, for
# builds that have no libpsl (MinGW). Run as
#   cmake -DLIST=public_suffix_list.dat -DOUTPUT=public_suffix_rules.inc -P compiledlist.cmake
file(STRINGS ${LIST} lines ENCODING UTF-8)
set(rules "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^//")
    continue()
  endif()
  # A rule ends at its first white space.
  string(REGEX REPLACE "[ \t].*" "" line "${line}")
  string(APPEND rules "${line}\n")
endforeach()
file(WRITE ${OUTPUT}.new "R\"rules(${rules})rules\"\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)

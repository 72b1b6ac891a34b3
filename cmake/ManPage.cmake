# cmake "-DTOOL=[emulator;]borvane5" -DVERSION=... -DOUTPUT=borvane5.1.gz
#       -DGZIP=gzip -P ManPage.cmake
# Writes the manual page from the tool's own help: the overview, then each
# command's help, kept as the tool lays it out (no-fill).
cmake_minimum_required(VERSION 3.20)
function(run_tool result)
  execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE _text RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN} failed (${_status})")
  endif()
  set(${result} "${_text}" PARENT_SCOPE)
endfunction()

# Help text as no-fill roff: backslashes escaped, no line read as a request.
function(as_roff result text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${result} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

run_tool(overview --help)
# "Usage: borvane5 SYNOPSIS", a blank line, a paragraph that says what the
# tool does (the page's NAME line), then the rest.
if(NOT overview MATCHES "^Usage: borvane5 ([^\n]*)\n\n([^\n]+(\n[^\n]+)*)\n\n(.*)$")
  message(FATAL_ERROR "the tool's help does not start with its usage and a paragraph on what it does")
endif()
set(synopsis "${CMAKE_MATCH_1}")
set(rest "${CMAKE_MATCH_4}")
string(REPLACE "\n" " " summary "${CMAKE_MATCH_2}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")
string(SUBSTRING "${summary}" 0 1 _first)
string(SUBSTRING "${summary}" 1 -1 _tail)
string(TOLOWER "${_first}" _first)

# The commands, from the overview's list.
string(REGEX MATCH "\nCommands:\n(  [^\n]*\n)+" _list "\n${rest}")
string(REGEX MATCHALL "\n  [a-z]+" _names "${_list}")
as_roff(description "${rest}")
set(page ".TH BORVANE5 1 \"\" \"borvane5 ${VERSION}\" \"User Commands\"
.SH NAME
borvane5 \\- ${_first}${_tail}
.SH SYNOPSIS
.B borvane5
${synopsis}
.SH DESCRIPTION
${description}.SH COMMANDS
")
foreach(_name IN LISTS _names)
  string(STRIP "${_name}" _name)
  if(_name STREQUAL "help")
    continue()
  endif()
  run_tool(_help help ${_name})
  as_roff(_help "${_help}")
  string(APPEND page ".SS ${_name}\n${_help}")
endforeach()

get_filename_component(_dir "${OUTPUT}" DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" _plain "${OUTPUT}")
file(WRITE "${_plain}" "${page}")
execute_process(COMMAND "${GZIP}" -9nf "${_plain}" RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${_plain}")
endif()

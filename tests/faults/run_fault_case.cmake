# Runs the fault raiser with one case and checks its exit code and its report.
#
#   RAISER, EMULATOR     the executable, and what runs it (empty for a native build)
#   CASE                 the fault to raise
#   STDOUT               file, pipe or device (/dev/null: the report is read from the copy on
#                        standard error)
#   NAME                 the test's name, which names the files of its output
#   WORK_DIR             where standard output and standard error are kept
#   EXIT                 the expected exit code, or the signal name that ends the process
#   ERROR                the run-time error number of the report; unset: no report at all
#   RECORDS              optional: the exact number of back-trace lines after the site line
#   CONTROL_WORD         optional: the x87 control word the report found, 4 hexadecimal digits
#   ADDR2LINE            optional: the target's addr2line, to resolve the report's addresses
#   NM                   optional: the target's nm, to name them from the symbol table in a
#                        build without debug info
#   SITE_FUNCTION        optional: the function addr2line must name at the site, or "none"
#                        for a site of 00000000
#   ENDS_IN_ENTRY        optional: the last back-trace line is the main body's return into
#                        the entry stub
#   FAULTING_WRITE       optional: every write of the report faults
#   LIMITS               optional: the `ulimit` settings the run is made under, separated by
#                        commas, such as "-v 9000,-s 256"

cmake_minimum_required(VERSION 3.25)

set(hex8 "[0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]")
set(failures "")
macro(fail message)
  string(APPEND failures "\n  ${message}")
endmacro()

# Output is taken through files: a captured variable would have its CR LF turned into LF.
# A run that hangs is ended, and fails on its exit.
set(command ${EMULATOR} ${RAISER} ${CASE})
if(FAULTING_WRITE)
  list(APPEND command faulting-write)
endif()
if(DEFINED LIMITS)
  string(REPLACE "," " && ulimit " set_limits "ulimit ${LIMITS}")
  list(PREPEND command /bin/sh -c "${set_limits} && exec \"$0\" \"$@\"")
endif()
set(timeout 120)
set(stdout_file "${WORK_DIR}/${NAME}.stdout")
set(stderr_file "${WORK_DIR}/${NAME}.stderr")
if(STDOUT STREQUAL "pipe")
  execute_process(COMMAND ${command} COMMAND cat RESULTS_VARIABLE results TIMEOUT ${timeout}
                  OUTPUT_FILE "${stdout_file}" ERROR_FILE "${stderr_file}")
  list(GET results 0 result)
elseif(STDOUT STREQUAL "file")
  execute_process(COMMAND ${command} RESULT_VARIABLE result TIMEOUT ${timeout}
                  OUTPUT_FILE "${stdout_file}" ERROR_FILE "${stderr_file}")
else()
  file(WRITE "${stdout_file}" "")
  execute_process(COMMAND ${command} RESULT_VARIABLE result TIMEOUT ${timeout}
                  OUTPUT_FILE /dev/null ERROR_FILE "${stderr_file}")
endif()
# function_at(address result): the function that holds address, from the debug info through
# addr2line, or, in a build without it, the nearest symbol at or below the address (nm lists
# the symbols by address, in hexadecimal of one width, so strings compare as numbers).
function(function_at address result)
  execute_process(COMMAND ${ADDR2LINE} -f -C -e ${RAISER} ${address} OUTPUT_VARIABLE resolved)
  string(REGEX MATCH "^[^\n]*" name "${resolved}")
  if(name STREQUAL "??" AND NM)
    execute_process(COMMAND ${NM} -n -C ${RAISER} OUTPUT_VARIABLE symbols)
    string(REGEX MATCH "^[0-9a-f]+" first_address "${symbols}")
    string(LENGTH "${first_address}" width)
    string(TOLOWER "${address}" wanted)
    string(REGEX REPLACE "^0x" "" wanted "${wanted}")
    string(LENGTH "${wanted}" length)
    while(length LESS width)
      string(PREPEND wanted "0")
      math(EXPR length "${length} + 1")
    endwhile()
    string(REPLACE "\n" ";" lines "${symbols}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([0-9a-f]+) [tTwW] (.*)$")
        if(CMAKE_MATCH_1 STRGREATER wanted)
          break()
        endif()
        set(name "${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endif()
  set(${result} "${name}" PARENT_SCOPE)
endfunction()

# file(READ) drops every CR, so the line ends are checked on the bytes: each LF follows a CR
# and no CR stands anywhere else. The text is then compared with LF line ends.
macro(check_line_ends path label)
  file(READ "${path}" bytes HEX)
  string(REGEX REPLACE "(..)" "\\1," byte_list "${bytes}")
  string(REPLACE "0d,0a," "" other_bytes "${byte_list}")
  if(other_bytes MATCHES "(^|,)(0d|0a),")
    fail("${label}: a line end that is not CR LF")
  endif()
endmacro()
file(READ "${stdout_file}" stdout)
file(READ "${stderr_file}" stderr)

if(NOT "${result}" STREQUAL "${EXIT}")
  fail("exit: expected ${EXIT}, got ${result}")
endif()

# The copy on standard error: the control word line, then the report's bytes.
string(FIND "${stderr}" "x87 control word 0x" copy_start)
set(copy "")
if(copy_start GREATER -1)
  string(SUBSTRING "${stderr}" ${copy_start} -1 copy)
endif()

if(NOT DEFINED ERROR)
  if(NOT "${stdout}${copy}" STREQUAL "")
    fail("no report expected, but one was written")
  endif()
else()
  check_line_ends("${stdout_file}" "standard output")
  check_line_ends("${stderr_file}" "standard error")
  string(REGEX MATCH "^x87 control word 0x([0-9A-F]+)\n" control_line "${copy}")
  set(control_word "${CMAKE_MATCH_1}")
  string(LENGTH "${control_line}" control_length)
  string(SUBSTRING "${copy}" ${control_length} -1 report)
  if(STDOUT STREQUAL "device")
    set(stdout "${report}")
  elseif(NOT "${stdout}" STREQUAL "${report}")
    fail("standard output differs from the copy of the report's writes")
  endif()

  string(REGEX MATCH
         "^Runtime error ([0-9]+) at 0x(${hex8})\n  0x(${hex8})\n((  0x${hex8}\n)*)\n$"
         header "${stdout}")
  set(error_number "${CMAKE_MATCH_1}")
  set(site "${CMAKE_MATCH_2}")
  set(site_line "${CMAKE_MATCH_3}")
  string(REGEX MATCHALL "0x${hex8}" records "${CMAKE_MATCH_4}")
  list(LENGTH records record_count)

  if("${header}" STREQUAL "")
    fail("report not in its form:\n${stdout}")
  endif()
  if(NOT "${error_number}" STREQUAL "${ERROR}")
    fail("error number: expected ${ERROR}, got ${error_number}")
  endif()
  if(NOT "${site_line}" STREQUAL "${site}")
    fail("line 2 does not repeat the site ${site}")
  endif()
  if(DEFINED RECORDS AND NOT record_count EQUAL RECORDS)
    fail("back trace: expected ${RECORDS} lines, got ${record_count}")
  endif()
  if(DEFINED CONTROL_WORD AND NOT "${control_word}" STREQUAL "${CONTROL_WORD}")
    fail("x87 control word: expected ${CONTROL_WORD}, got ${control_word}")
  endif()

  if(SITE_FUNCTION STREQUAL "none")
    if(NOT "${site}" STREQUAL "00000000")
      fail("site: expected 00000000, got ${site}")
    endif()
  elseif(DEFINED SITE_FUNCTION AND ADDR2LINE)
    function_at(0x${site} resolved)
    if(NOT "${resolved}" MATCHES "${SITE_FUNCTION}")
      fail("site 0x${site} is not in ${SITE_FUNCTION}: ${resolved}")
    endif()
  endif()
  if(ENDS_IN_ENTRY AND ADDR2LINE AND record_count GREATER 0)
    list(GET records -1 last)
    function_at(${last} resolved)
    if(NOT "${resolved}" MATCHES "enter_main_body")
      fail("last line ${last} is not the main body's return into the entry stub: ${resolved}")
    endif()
  endif()
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "fault case ${CASE}, standard output a ${STDOUT}:${failures}\n"
                      "standard error:\n${stderr}")
endif()

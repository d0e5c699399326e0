# Runs the Windows executable under Wine's relay trace and holds the kernel32 calls that its own
# image makes, from the first to ExitProcess, to the list of the run. The tool's first call is
# the exception filter's, and nothing of its image runs before its entry (no TLS callbacks).
#
#   EMULATOR         what runs Windows executables (it starts Wine's server for the run)
#   WINE             Wine itself, which keeps the relay trace that EMULATOR turns off
#   OBJDUMP, NM      the target's binutils, for the image's address range and the filter's
#                    address
#   EXE              the executable
#   WORK_DIR         where the files of the runs are made

cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail message)
  string(APPEND failures "\n  ${message}")
endmacro()

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE header)
string(REGEX MATCH "ImageBase\t+([0-9a-f]+)" _ "${header}")
math(EXPR image_start "0x${CMAKE_MATCH_1}")
string(REGEX MATCH "SizeOfImage\t+([0-9a-f]+)" _ "${header}")
math(EXPR image_end "${image_start} + 0x${CMAKE_MATCH_1}")
math(EXPR image_start_hex "${image_start}" OUTPUT_FORMAT HEXADECIMAL)
string(REPLACE "0x" "" image_start_hex "${image_start_hex}")

# The calls made from the image, as "Name(arguments)": only the thread that ends the process,
# should anything else of Wine's write to the same trace.
function(image_calls trace result)
  string(REGEX MATCHALL "[0-9a-f]+:Call KERNEL32\\.[A-Za-z]+\\([^\n]*\\) ret=[0-9a-f]+" lines
         "${trace}")
  set(calls "")
  set(thread "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([0-9a-f]+):Call KERNEL32\\.([A-Za-z]+\\(.*\\)) ret=([0-9a-f]+)$" _
           "${line}")
    set(caller ${CMAKE_MATCH_1})
    set(call "${CMAKE_MATCH_2}")
    math(EXPR return_address "0x${CMAKE_MATCH_3}")
    if(return_address GREATER_EQUAL image_start AND return_address LESS image_end)
      list(APPEND calls "${caller}:${call}")
      if(call MATCHES "^ExitProcess")
        set(thread ${caller})
      endif()
    endif()
  endforeach()
  list(FILTER calls INCLUDE REGEX "^${thread}:")
  list(TRANSFORM calls REPLACE "^[0-9a-f]+:" "")
  set(${result} "${calls}" PARENT_SCOPE)
endfunction()

# run(<name> <expected calls as regular expressions> ARGS <arguments>)
function(run name expected_calls)
  cmake_parse_arguments(PARSE_ARGV 2 RUN "" "" "ARGS")
  execute_process(COMMAND ${EMULATOR} ${EXE} TIMEOUT 120)  # Wine's server up, outside the trace
  set(trace_file "${WORK_DIR}/${name}.relay")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=+relay
            "WINEDLLOVERRIDES=mscoree,mshtml=;winedbg.exe=d" ${WINE} ${EXE} ${RUN_ARGS}
    WORKING_DIRECTORY ${WORK_DIR} TIMEOUT 120 OUTPUT_QUIET ERROR_FILE "${trace_file}")
  file(READ "${trace_file}" trace)
  if(trace MATCHES "TLS callback \\([^\n]*module=0*${image_start_hex}")
    fail("${name}: a TLS callback of the image runs before its entry")
  endif()
  image_calls("${trace}" calls)
  list(LENGTH calls count)
  list(LENGTH expected_calls expected_count)
  if(NOT count EQUAL expected_count)
    fail("${name}: ${count} calls instead of ${expected_count}: ${calls}")
    return(PROPAGATE failures)
  endif()
  foreach(call expected IN ZIP_LISTS calls expected_calls)
    if(NOT call MATCHES "^${expected}$")
      fail("${name}: ${call} where ${expected} was due")
    endif()
  endforeach()
  return(PROPAGATE failures)
endfunction()

# The filter takes the exception's EXCEPTION_POINTERS: the one such function of the image.
execute_process(COMMAND ${NM} ${EXE} OUTPUT_VARIABLE symbols)
string(REGEX MATCH "([0-9a-f]+) t [^\n]*filterEP19_EXCEPTION_POINTERS@4\n" _ "${symbols}")
set(filter "${CMAKE_MATCH_1}")
if(NOT filter)
  message(FATAL_ERROR "${EXE}: no exception filter among its symbols")
endif()

set(any "[^,]*")
set(start_up
  "SetUnhandledExceptionFilter\\(${filter}\\)"
  "GetStdHandle\\(fffffff5\\)"
  "GetModuleFileNameA\\(00000000,${any},000000ff\\)"
  "GetCommandLineA\\(\\)")
set(exit "SetUnhandledExceptionFilter\\(00000000\\)" "ExitProcess\\(00000000\\)")
set(shared_none "00000000,${any}")  # no sharing, the security attributes

run(no_arguments "${start_up};${exit}")

string(REPEAT "g" 2097152 grid)
file(WRITE "${WORK_DIR}/in.dat" "${grid}")
run(good_run "${start_up};\
CreateFileA\\(${any} \"in.dat\",c0000000,${shared_none},00000003,00000080,00000000\\);\
ReadFile\\(${any},${any},00200000,${any},00000000\\);\
GetFileType\\(${any}\\);\
CloseHandle\\(${any}\\);\
CreateFileA\\(${any} \"out.dat\",c0000000,${shared_none},00000002,00000080,00000000\\);\
WriteFile\\(${any},${any},00200000,${any},00000000\\);\
GetFileType\\(${any}\\);\
CloseHandle\\(${any}\\);\
${exit}" ARGS in.dat out.dat)

if(failures)
  message(FATAL_ERROR "${EXE}:${failures}")
endif()

# Reads an executable's import table and header and holds them to what the tool needs: it
# starts at the tool's own entry and imports nothing but the tool's calls.
#
#   OBJDUMP, NM, STRIP   the target's binutils
#   EXE              the executable
#   WORK_DIR         where the stripped copy is made
#   EXACT            ON: the imports are exactly the list below; otherwise some of them
#   MAX_STRIPPED     optional: the most bytes the stripped executable may have
#   README           optional, with MAX_STRIPPED: the README, whose table of the Windows
#                    executable gives its stripped size (within 5 %: a small change of the code
#                    needs no new figure)

cmake_minimum_required(VERSION 3.25)

# What the run-time layer calls, each once in the code: nothing else may be imported.
set(allowed
  CloseHandle CreateFileA ExitProcess GetCommandLineA GetFileType GetLastError
  GetModuleFileNameA GetStdHandle ReadFile SetUnhandledExceptionFilter WriteFile)

set(failures "")
macro(fail message)
  string(APPEND failures "\n  ${message}")
endmacro()

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE header RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${result}")
endif()

# "\tDLL Name: X" opens a DLL's list; each import follows as "\t<vma>\t <hint>  <name>".
string(REGEX MATCHALL "DLL Name: [^\n]+" dll_lines "${header}")
list(TRANSFORM dll_lines REPLACE "DLL Name: " "")
if(NOT dll_lines STREQUAL "KERNEL32.dll")
  fail("imports from [${dll_lines}] instead of KERNEL32.dll alone")
endif()
string(REGEX MATCHALL "\n\t[0-9a-f]+\t +[0-9]+  [A-Za-z0-9_]+" import_lines "${header}")
list(TRANSFORM import_lines REPLACE ".* " "")
list(SORT import_lines)
set(unexpected ${import_lines})
list(REMOVE_ITEM unexpected ${allowed})
if(unexpected)
  fail("imports [${unexpected}], which the tool does not call")
endif()
if(EXACT AND NOT import_lines STREQUAL allowed)
  fail("imports [${import_lines}] instead of [${allowed}]")
endif()

# The process starts at the tool's entry.
execute_process(COMMAND ${NM} ${EXE} OUTPUT_VARIABLE symbols)
string(REGEX MATCH "ImageBase\t+([0-9a-f]+)" _ "${header}")
set(image_base 0x${CMAKE_MATCH_1})
string(REGEX MATCH "AddressOfEntryPoint\t+([0-9a-f]+)" _ "${header}")
math(EXPR entry "${image_base} + 0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX MATCH "([0-9a-f]+) T _gridsmooth_entry\n" _ "${symbols}")
math(EXPR tool_entry "0x0${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
if(NOT CMAKE_MATCH_1 OR NOT entry EQUAL tool_entry)
  fail("starts at ${entry}, not at the tool's entry (${tool_entry})")
endif()

# Nothing runs before the entry (no TLS callbacks), and an image at its fixed base carries no
# relocations.
foreach(directory "Thread Storage Directory" "Base Relocation Directory")
  if(NOT header MATCHES "Entry [0-9a-f] 00000000 00000000 ${directory}")
    fail("has a ${directory}")
  endif()
endforeach()

if(MAX_STRIPPED)
  get_filename_component(name ${EXE} NAME)
  set(stripped "${WORK_DIR}/${name}.stripped")
  execute_process(COMMAND ${STRIP} -o ${stripped} ${EXE} RESULT_VARIABLE result)
  file(SIZE ${stripped} size)
  if(NOT result EQUAL 0 OR size GREATER MAX_STRIPPED)
    fail("is ${size} bytes stripped, more than ${MAX_STRIPPED}")
  endif()
  if(README)
    file(STRINGS ${README} row REGEX "^\\| stripped \\.exe, bytes \\|")
    string(REGEX REPLACE ".*\\| ([0-9,]+) \\|$" "\\1" written "${row}")
    string(REPLACE "," "" written "${written}")
    math(EXPR least "${size} * 95 / 100")
    math(EXPR most "${size} * 105 / 100")
    if(NOT written MATCHES "^[0-9]+$" OR written LESS least OR written GREATER most)
      fail("is ${size} bytes stripped, which the README gives as ${written}")
    endif()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${EXE}:${failures}")
endif()

# The sweep reaches every raw call the translation makes only if it makes none past the table:
# the translation's objects in the platform library may not refer to the C library's own calls,
# nor to their checked or large-file forms (__read_chk, open64, __open_2), which the fortified
# headers put in their place.
#
#   NM        the nm of the build
#   PLATFORM  the platform library

cmake_minimum_required(VERSION 3.25)

set(translation system_calls_linux.cpp.o errno_linux.cpp.o)
set(raw_calls stat open fstat flock ftruncate read write close readlink)

execute_process(COMMAND ${NM} -u ${PLATFORM} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" lines "${listing}")
set(member "")
set(failures "")
foreach(line IN LISTS lines)
  if(line MATCHES "^(.*):$")
    set(member "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ *U ([A-Za-z0-9_]+)$" AND member IN_LIST translation)
    set(symbol "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^__([a-z]+)(_chk|_2)$" "\\1" call "${symbol}")
    string(REGEX REPLACE "^([a-z]+)64$" "\\1" call "${call}")
    if(call IN_LIST raw_calls)
      string(APPEND failures "\n  ${member} calls ${symbol} directly")
    endif()
  endif()
endforeach()
foreach(member IN LISTS translation)
  if(NOT listing MATCHES "${member}:")
    string(APPEND failures "\n  ${member} is not in the platform library")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "raw system calls past the table:${failures}")
endif()

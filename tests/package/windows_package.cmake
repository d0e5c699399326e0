# `cpack -G ZIP` of the win32 build gives one folder with the stripped gridsmooth.exe, and the
# README for Windows users, the licence and the notices of what it links as text with Windows
# line ends. Made without SOURCE_DATE_EPOCH, it is the same in any time zone, and neither the
# zip's .exe nor the one `cmake --install --strip` installs carries the time it was made: their
# header holds the changelog's latest date (SOURCE_DATE).
# Run as: cmake -DBUILD=... -DCONFIG=... -DFOLDER=... -DOBJDUMP=... [-DSOURCE_DATE=SECONDS]
#         -P windows_package.cmake
file(REMOVE_RECURSE "${FOLDER}")

# made_zip(VARIABLE TIME_ZONE): runs cpack in TIME_ZONE, sets VARIABLE to the zip's path.
function(made_zip variable time_zone)
  set(folder "${FOLDER}/${time_zone}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH TZ=${time_zone}
                          cpack -G ZIP -C "${CONFIG}" -B "${folder}"
                          --config "${BUILD}/CPackConfig.cmake"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(GLOB zip "${folder}/*.zip")
  if(NOT status EQUAL 0 OR NOT zip)
    message(FATAL_ERROR "cpack -G ZIP failed (${status}):\n${log}")
  endif()
  set(${variable} ${zip} PARENT_SCOPE)
endfunction()

# expect_source_date(EXE): the time in EXE's header is SOURCE_DATE.
function(expect_source_date exe)
  if(NOT SOURCE_DATE)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${OBJDUMP} -p "${exe}"
                  OUTPUT_VARIABLE header)
  set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE})
  string(TIMESTAMP day "%d" UTC)
  string(REGEX REPLACE "^0" " " day "${day}")
  string(TIMESTAMP date "%a %b ${day} %H:%M:%S %Y" UTC)
  unset(ENV{SOURCE_DATE_EPOCH})
  if(NOT header MATCHES "Time/Date\t+${date}\n")
    string(REGEX MATCH "Time/Date[^\n]*" stamp "${header}")
    message(SEND_ERROR "${exe}'s header is not dated ${date}: ${stamp}")
  endif()
endfunction()

made_zip(zip Pacific/Kiritimati)
made_zip(west_zip America/Adak)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${zip} ${west_zip} RESULT_VARIABLE differ)
if(differ)
  message(SEND_ERROR "the zip made at UTC+14 differs from the one made at UTC-10")
endif()

set(unpacked "${FOLDER}/unpacked")
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION "${unpacked}")
file(GLOB top "${unpacked}/*")
foreach(file gridsmooth.exe README.txt LICENSE.txt NOTICES.txt)
  if(NOT EXISTS "${top}/${file}")
    message(SEND_ERROR "the zip lacks ${file} in its folder: ${top}")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -h "${top}/gridsmooth.exe" OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_" OR NOT sections MATCHES "\\.text")
  message(SEND_ERROR "gridsmooth.exe is not a stripped executable:\n${sections}")
endif()
expect_source_date("${top}/gridsmooth.exe")

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
                        ${CMAKE_COMMAND} --install "${BUILD}" --config "${CONFIG}"
                        --prefix "${FOLDER}/installed" --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
expect_source_date("${FOLDER}/installed/gridsmooth.exe")

# The README is for Windows users: plain text that says how to give a name with an apostrophe.
file(READ "${top}/README.txt" readme)
if(readme MATCHES "```" OR NOT readme MATCHES "gridsmooth\\.exe \"Bob's grid\\.dat\" out\\.dat")
  message(SEND_ERROR "README.txt is not the one for Windows users")
endif()

# Each LF follows a CR.
foreach(file README.txt LICENSE.txt NOTICES.txt)
  file(READ "${top}/${file}" bytes HEX)
  string(REGEX REPLACE "(..)" "\\1," byte_list "${bytes}")
  string(REPLACE "0d,0a," "" other_bytes "${byte_list}")
  if(other_bytes MATCHES "(^|,)0a,")
    message(SEND_ERROR "${file} has a line end that is not CR LF")
  endif()
endforeach()
file(REMOVE_RECURSE "${FOLDER}")

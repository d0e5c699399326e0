# `cpack -G ZIP` of the win32 build gives one folder with the stripped gridsmooth.exe, and the
# README, the licence and the notices of what it links as text with Windows line ends.
# Run as: cmake -DBUILD=... -DFOLDER=... -DOBJDUMP=... -P windows_zip.cmake
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND cpack -G ZIP -B "${FOLDER}" --config "${BUILD}/CPackConfig.cmake"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB zip "${FOLDER}/*.zip")
if(NOT status EQUAL 0 OR NOT zip)
  message(FATAL_ERROR "cpack -G ZIP failed (${status}):\n${log}")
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

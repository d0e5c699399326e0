# `cpack -G DEB` builds a Debian package that holds both programs and their man pages and
# depends on what gridkit links. Run as: cmake -DBUILD=... -DFOLDER=... -P debian_package.cmake
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND cpack -G DEB -B "${FOLDER}" --config "${BUILD}/CPackConfig.cmake"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB packages "${FOLDER}/*.deb")
if(NOT status EQUAL 0 OR NOT packages)
  message(FATAL_ERROR "cpack -G DEB failed (${status}):\n${log}")
endif()
execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents)
foreach(file usr/bin/gridsmooth usr/bin/gridkit usr/share/man/man1/gridsmooth.1
        usr/share/man/man1/gridkit.1)
  if(NOT contents MATCHES "\\./${file}\n")
    message(SEND_ERROR "the package lacks /${file}:\n${contents}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --field ${packages} Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "libspng0")
  message(SEND_ERROR "the package does not depend on libspng0: ${depends}")
endif()
file(REMOVE_RECURSE "${FOLDER}")

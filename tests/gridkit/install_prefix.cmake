# `cmake --install` puts both programs, their man pages and the copyright file into a prefix,
# and the installed gridkit runs. Run as: cmake -DBUILD=... -DCONFIG=... -DPREFIX=...
# -P install_prefix.cmake (CONFIG: the configuration the test runs for)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --config "${CONFIG}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
# The man pages are compressed where the build found gzip.
foreach(file bin/gridsmooth bin/gridkit share/man/man1/gridsmooth.1 share/man/man1/gridkit.1
        share/doc/gridsmooth/copyright)
  if(NOT EXISTS "${PREFIX}/${file}" AND NOT EXISTS "${PREFIX}/${file}.gz")
    message(SEND_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/gridkit" --version OUTPUT_VARIABLE version)
if(NOT version MATCHES "^gridkit [0-9]")
  message(SEND_ERROR "the installed gridkit says: ${version}")
endif()
file(REMOVE_RECURSE "${PREFIX}")

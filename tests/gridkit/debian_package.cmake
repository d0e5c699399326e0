# `cpack -G DEB` builds a Debian package that holds both programs, stripped, their man pages
# and the documents a package carries, depends on what gridkit links, and passes lintian; and,
# when the build has debug info (DEBUG_PACKAGE), beside it a debug-symbols package whose file
# resolves a report of the installed tool. Made under a umask that lets groups write, in a time
# zone far from UTC and without SOURCE_DATE_EPOCH, the packages still have folders 0755, debug
# files 0644 and every entry dated as the changelog's latest entry (SOURCE_DATE).
# Run as: cmake -DBUILD=... -DCONFIG=... -DFOLDER=... -DDEBUG_PACKAGE=ON|OFF -DLINTIAN=... -DREADELF=...
#         -DADDR2LINE=... [-DSOURCE_DATE=SECONDS] -P debian_package.cmake
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH TZ=Pacific/Kiritimati
                        sh -c "umask 002 && exec \"$@\"" sh
                        cpack -G DEB -C "${CONFIG}" -B "${FOLDER}"
                        --config "${BUILD}/CPackConfig.cmake"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB package "${FOLDER}/gridsmooth_*.deb")
file(GLOB debug_package "${FOLDER}/gridsmooth-dbgsym_*.ddeb")
if(NOT status EQUAL 0 OR NOT package)
  message(FATAL_ERROR "cpack -G DEB failed (${status}):\n${log}")
endif()
if(DEBUG_PACKAGE AND NOT debug_package)
  message(FATAL_ERROR "no debug-symbols package beside the package:\n${log}")
endif()

execute_process(COMMAND dpkg-deb --contents ${package} OUTPUT_VARIABLE contents)
foreach(file usr/bin/gridsmooth usr/bin/gridkit usr/share/man/man1/gridsmooth.1.gz
        usr/share/man/man1/gridkit.1.gz usr/share/doc/gridsmooth/copyright
        usr/share/doc/gridsmooth/changelog.gz)
  if(NOT contents MATCHES "\\./${file}\n")
    message(SEND_ERROR "the package lacks /${file}:\n${contents}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --field ${package} Depends Built-Using OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Depends: [^\n]*libspng0")
  message(SEND_ERROR "the package does not depend on libspng0: ${fields}")
endif()
if(NOT fields MATCHES "Built-Using: [^\n]*glibc \\(= ")
  message(SEND_ERROR "the package does not name the static C library in Built-Using: ${fields}")
endif()

foreach(file IN ITEMS ${package} ${debug_package})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC dpkg-deb --contents ${file}
                  OUTPUT_VARIABLE contents)
  string(REGEX MATCHALL "[^\n]*\\.debug\n" debug_files "${contents}")
  list(FILTER debug_files EXCLUDE REGEX "^-rw-r--r-- ")
  if(debug_files)
    message(SEND_ERROR "debug files that are not 0644: ${debug_files}")
  endif()
  if(SOURCE_DATE)
    set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE})
    string(TIMESTAMP date "%Y-%m-%d %H:%M" UTC)
    string(REGEX MATCHALL "[^\n]+\n" entries "${contents}")
    list(FILTER entries EXCLUDE REGEX " ${date} ")
    if(entries)
      message(SEND_ERROR "entries not dated ${date}, as the changelog: ${entries}")
    endif()
  endif()
endforeach()

# Every error, warning and piece of information lintian finds in either package fails the test:
# among the last, a program with a .comment section or without the checked calls of the C
# library.
execute_process(COMMAND ${LINTIAN} --fail-on error,warning,info ${package} ${debug_package}
                RESULT_VARIABLE status OUTPUT_VARIABLE findings ERROR_QUIET)
if(NOT status EQUAL 0)
  message(SEND_ERROR "lintian (${status}):\n${findings}")
endif()

set(root "${FOLDER}/root")
execute_process(COMMAND dpkg-deb -x ${package} "${root}")
set(tool "${root}/usr/bin/gridsmooth")
execute_process(COMMAND ${READELF} -S -n "${tool}" OUTPUT_VARIABLE headers)
if(headers MATCHES "\\.debug_info")
  message(SEND_ERROR "the installed gridsmooth still carries its debug info")
endif()

# The installed tool's report resolves, to its function and line, through the file of the
# debug package that its build id names.
if(DEBUG_PACKAGE)
  execute_process(COMMAND dpkg-deb -x ${debug_package} "${root}")
  string(REGEX MATCH "Build ID: (..)([0-9a-f]+)" build_id "${headers}")
  set(debug_file "${root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
  execute_process(COMMAND "${tool}" "${FOLDER}/missing.dat" "${FOLDER}/out.dat"
                  OUTPUT_VARIABLE report)
  string(REGEX MATCH "^Runtime error 2 at (0x[0-9A-F]+)" header "${report}")
  set(site "${CMAKE_MATCH_1}")
  if(NOT header OR NOT EXISTS "${debug_file}")
    message(FATAL_ERROR "no report to resolve, or no debug file for build id ${build_id}:\n"
                        "${report}")
  endif()
  # The debug info names its files relative to the tree, never by the build folder.
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" build_pattern "${BUILD}")
  file(STRINGS "${debug_file}" build_paths REGEX "${build_pattern}" LIMIT_COUNT 1)
  if(build_paths)
    message(SEND_ERROR "the debug info names the build folder: ${build_paths}")
  endif()
  # Inlined code (a link-time optimisation inlines across files) resolves to its own line first,
  # then to the line of the function it was inlined into: the flow's last.
  execute_process(COMMAND ${ADDR2LINE} -f -i -e "${debug_file}" ${site}
                  OUTPUT_VARIABLE resolved)
  if(NOT resolved MATCHES "(^|\n)main_body\n(\\./)?grid/program_flow\\.cpp:[0-9]+[^\n]*\n$")
    message(SEND_ERROR "the report's site does not resolve to the flow, from the tree's root: "
                       "${resolved}")
  endif()
endif()
file(REMOVE_RECURSE "${FOLDER}")

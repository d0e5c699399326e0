# The native install: the programs, their man pages, and the documents a Debian package
# carries (the copyright file, with the notices of what the programs link statically, and the
# changelog). cpack makes the Debian package and, from the debug info, its -dbgsym package,
# whose file under /usr/lib/debug/.build-id lets addr2line resolve a report of the installed
# tool.
set(programs gridsmooth)
set(man_pages gridsmooth)
if(GRIDSMOOTH_GRIDKIT)
  list(APPEND programs gridkit)
  list(APPEND man_pages gridkit)
endif()
# An installed program carries no .comment, the names of the compilers that made its parts,
# which Debian's own packages strip too; what strips it (cmake --install --strip, cpack) comes
# after.
set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
foreach(program IN LISTS programs)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
    \"${installed}/$<TARGET_FILE_NAME:${program}>\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

file(READ LICENSE license)
file(READ docs/notices_linux.txt notices)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/package/copyright CONTENT "${license}\n${notices}"
     @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE docs/notices_linux.txt)
install(FILES ${PROJECT_BINARY_DIR}/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian takes the static-pie tool for a shared library that links no C library.
install(FILES docs/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME gridsmooth)

# Man pages and the changelog compressed as Debian has them: gzip -9n, so no name or time in
# the header; without gzip they are installed as they are.
find_program(GRIDSMOOTH_GZIP gzip)
if(NOT GRIDSMOOTH_GZIP)
  message(STATUS "No gzip: the man pages and the changelog are installed uncompressed")
endif()
# gridsmooth_install_document(source destination): installs source, compressed where it can.
function(gridsmooth_install_document source destination)
  get_filename_component(name ${source} NAME)
  if(NOT GRIDSMOOTH_GZIP)
    install(FILES ${source} DESTINATION ${destination})
    return()
  endif()
  set(compressed ${PROJECT_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${GRIDSMOOTH_GZIP} -9n -c ${source} > ${compressed}
                     DEPENDS ${source} VERBATIM)
  add_custom_target(compress_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
foreach(page IN LISTS man_pages)
  gridsmooth_install_document(${PROJECT_SOURCE_DIR}/docs/${page}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
gridsmooth_install_document(${PROJECT_SOURCE_DIR}/docs/changelog ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Debian's lines of description are at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[
gridsmooth reads a grid of 1024 x 1024 signed 16-bit samples and writes the
grid in which every sample is the mean of its four neighbours, the grid
wrapping around at its edges. When something fails it prints a numbered
run-time error report with a back trace of code addresses, which addr2line
resolves with the gridsmooth-dbgsym package installed.

gridkit, its companion, makes test grids, converts them to and from PNG, PGM
and NPY files, smooths them as gridsmooth does, compares them, prints their
statistics and draws previews.]=])
# Dependencies (libspng, the C++ library) from the executables, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Whether a -dbgsym package comes beside it depends on the configuration cpack packs, which
# cmake/package_config.cmake.in tells.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/mend_packages.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(cmake/built_using.cmake)

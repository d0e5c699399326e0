# Installing and packaging the native build: gridsmooth, gridkit and their man pages.
#   cmake --install build/native --prefix /usr/local
#   cd build/native && cpack -G DEB
if(CMAKE_CROSSCOMPILING)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS gridsmooth gridkit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/gridsmooth.1 docs/gridkit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME gridsmooth)
set(CPACK_PACKAGE_VENDOR "gridsmooth")
set(CPACK_PACKAGE_CONTACT "gridsmooth developers <gridsmooth@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Four-neighbour smoothing of 1024 x 1024 int16 grids, with the gridkit companion")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Dependencies (libspng, the C++ library) from the executables, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

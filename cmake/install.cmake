# Installing and packaging.
#   native: cmake --install build/native --prefix /usr/local
#           cd build/native && cpack    (a Debian package and its debug-symbols package)
#   win32:  cd build/win32 && cpack     (a zip: the stripped gridsmooth.exe, README, licence)
include(GNUInstallDirs)
set(GRIDSMOOTH_PACKAGE_CONTACT
    "The gridsmooth authors <maintainers@users.noreply.c-seed-f631edbc.example>"
    CACHE STRING "Name and address of whoever answers for the packages")

set(CPACK_PACKAGE_NAME gridsmooth)
set(CPACK_PACKAGE_VENDOR "The gridsmooth authors")
set(CPACK_PACKAGE_CONTACT "${GRIDSMOOTH_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-neighbour smoothing of 1024 x 1024 int16 grids")

include(cmake/package_config.cmake)
if(WIN32)
  include(cmake/install_win32.cmake)
else()
  include(cmake/install_debian.cmake)
  include(python/debian_package.cmake)
endif()
include(CPack)

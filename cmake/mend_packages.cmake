# Run by cpack once the packages are built (CPACK_POST_BUILD_SCRIPTS). CPack gives the members
# of a package's archive the modes of its own files, which follow the builder's umask; it writes
# the debug package's md5sums with the paths of its own staging folder, which neither dpkg nor
# lintian can follow and which make two builds differ, and gives that package no documents.
# This rebuilds each package with dpkg-deb, which writes fixed modes: its folders 0755, its files
# 0644 and its programs 0755, whatever the umask and the modes of the programs the debug files
# were taken from; the debug package with paths from its root and, as Debian's debug packages
# have it, its documents folder a link to the documents of the package it serves.
find_program(DPKG_DEB dpkg-deb REQUIRED)

# set_modes(TREE): folders and programs 0755, every other file 0644.
function(set_modes tree)
  file(CHMOD_RECURSE ${tree} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                             WORLD_READ WORLD_EXECUTE)
  file(GLOB programs ${tree}/usr/bin/*)
  if(programs)
    file(CHMOD ${programs} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endfunction()

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package_file}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${package_file} ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  set(debug_package OFF)
  if(package_file MATCHES "/([^/_]+)-dbgsym_[^/]*\\.ddeb$")
    set(debug_package ON)
    set(served ${CMAKE_MATCH_1})
    file(READ ${tree}/DEBIAN/md5sums sums)
    string(REGEX REPLACE "  [^\n]*/usr/lib/debug/" "  usr/lib/debug/" sums "${sums}")
    file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  endif()
  set_modes(${tree})
  if(debug_package)
    file(CREATE_LINK ${served} ${tree}/usr/share/doc/${served}-dbgsym SYMBOLIC)
  endif()
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${package_file}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()

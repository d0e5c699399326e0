# The packages and the installed .exe the same whoever builds them, whenever and wherever:
# times from SOURCE_DATE_EPOCH where the builder sets it, otherwise from the latest entry of
# docs/changelog, as Debian's own builds take them (strip writes the time into the .exe's
# header, cpack into every entry); the zip's times in UTC, whatever the builder's time zone;
# folders 0755 whatever the builder's umask; a -dbgsym package for the configurations with
# debug info.
find_program(GRIDSMOOTH_PARSECHANGELOG dpkg-parsechangelog)
if(GRIDSMOOTH_PARSECHANGELOG)
  execute_process(COMMAND ${GRIDSMOOTH_PARSECHANGELOG} -l ${PROJECT_SOURCE_DIR}/docs/changelog
                          -STimestamp
                  OUTPUT_VARIABLE GRIDSMOOTH_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS docs/changelog)
else()
  message(STATUS "No dpkg-parsechangelog (dpkg-dev): without SOURCE_DATE_EPOCH the packages "
                 "and the stripped .exe carry the time they are made")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_config.cmake.in
               ${PROJECT_BINARY_DIR}/package/config.cmake @ONLY)
# cpack reads it before it installs and packs; an install runs it before it strips.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package/config.cmake)
install(SCRIPT ${PROJECT_BINARY_DIR}/package/config.cmake)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

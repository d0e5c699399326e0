# The Windows zip: gridsmooth.exe at its top with a README for Windows users, the licence and
# the notices of what the executable links statically, as text files with Windows line ends.
# cpack strips the executable; `cmake --install --strip` does the same for an install into a
# folder.
install(TARGETS gridsmooth RUNTIME DESTINATION .)
foreach(text docs/README_windows.txt:README.txt LICENSE:LICENSE.txt
             docs/notices_win32.txt:NOTICES.txt)
  string(REPLACE ":" ";" names ${text})
  list(GET names 0 source)
  list(GET names 1 shipped)
  configure_file(${source} ${PROJECT_BINARY_DIR}/package/${shipped} @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/package/${shipped} DESTINATION .)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME gridsmooth-${PROJECT_VERSION}-win32)

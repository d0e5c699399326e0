# Built-Using: the Debian source packages of the libraries that gridsmooth links statically
# (the C library, libstdc++ and libgcc), as Debian's policy asks of a static executable. Found
# from the files the compiler links, on a host that has dpkg; elsewhere the field is left out.
find_program(GRIDSMOOTH_DPKG_QUERY dpkg-query)
if(NOT GRIDSMOOTH_DPKG_QUERY)
  return()
endif()
set(built_using "")
foreach(library libc.a libstdc++.a libgcc.a)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${path}" path)
  execute_process(COMMAND ${GRIDSMOOTH_DPKG_QUERY} -S ${path}
                  OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(STATUS "Built-Using: no Debian package holds ${path}")
    continue()
  endif()
  string(REGEX REPLACE ":.*" "" package "${owner}")
  execute_process(COMMAND ${GRIDSMOOTH_DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})"
                          ${package}
                  OUTPUT_VARIABLE source)
  list(APPEND built_using "${source}")
endforeach()
list(REMOVE_DUPLICATES built_using)
list(JOIN built_using ", " built_using)
# CPack has no variable for the field. The Source field, which names this source package,
# carries it as the line that follows.
if(built_using)
  set(CPACK_DEBIAN_PACKAGE_SOURCE "gridsmooth\nBuilt-Using: ${built_using}")
endif()

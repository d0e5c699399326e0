# The Debian package python3-gridkit beside gridsmooth's: the install rules of the component
# `python` in a package of their own, with its documents and what it needs of Python; every
# other rule stays in the package gridsmooth. Included by cmake/install.cmake before CPack.
if(NOT TARGET gridkit_python)
  return()
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified python)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME gridsmooth)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-gridkit)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# Its own source line: the module links no C library statically, so it names no Built-Using.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SOURCE gridsmooth)
# The module is built for one version of Python 3: the one it is, up to the next.
set(python_version ${GRIDKIT_PYTHON_VERSION_MAJOR}.${GRIDKIT_PYTHON_VERSION_MINOR})
math(EXPR python_next_minor "${GRIDKIT_PYTHON_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${python_version}~), \
python3 (<< ${GRIDKIT_PYTHON_VERSION_MAJOR}.${python_next_minor}), python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-xarray, python3-dask, python3-distributed")
# Each package's description begins with its own summary line; Debian's lines are at most 80
# characters.
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION [=[gridkit's four-neighbour smoothing for numpy, xarray and dask
gridkit.smooth gives, for a 2-D int16 or uint16 numpy array, the samples that
`gridkit smooth` writes for the same grid: every cell the mean of its four
neighbours, truncated toward zero, with wrapping, nearest or mirrored edges and
nodata. xarray DataArrays keep their coordinates and CRS; gridkit.dask smooths
dask arrays of any chunking exactly, on one machine or a dask.distributed
cluster; gridkit.read and gridkit.write go through gridkit's file formats.]=])
install(FILES ${PROJECT_BINARY_DIR}/package/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-gridkit COMPONENT python)
if(GRIDSMOOTH_GZIP)
  install(FILES ${PROJECT_BINARY_DIR}/package/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-gridkit COMPONENT python)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/docs/changelog
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-gridkit COMPONENT python)
endif()

# GoogleTest: the host's package for native builds, built from its sources for a cross target
# (Debian's googletest package puts them in /usr/src/googletest).
if(CMAKE_CROSSCOMPILING)
  set(GRIDSMOOTH_GOOGLETEST_SOURCE /usr/src/googletest
      CACHE PATH "GoogleTest's source tree, built for the cross target")
  set(googletest_found OFF)
  if(EXISTS ${GRIDSMOOTH_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(googletest_found ON)
  endif()
  gridsmooth_require(BUILD_TESTING ${googletest_found}
                     "GoogleTest's sources in GRIDSMOOTH_GOOGLETEST_SOURCE (${GRIDSMOOTH_GOOGLETEST_SOURCE})"
                     googletest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GRIDSMOOTH_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  if(WIN32)
    # The Windows tests run under Wine (the toolchain's emulator, scripts/wine-run).
    find_program(GRIDSMOOTH_WINE wine)
    gridsmooth_require(BUILD_TESTING "${GRIDSMOOTH_WINE}" "Wine (which runs the Windows tests)"
                       "wine wine32:i386 after dpkg --add-architecture i386")
  endif()
else()
  find_package(GTest QUIET)
  gridsmooth_require(BUILD_TESTING "${GTest_FOUND}" "GoogleTest" libgtest-dev)
endif()
include(GoogleTest)

# Adds a GoogleTest executable whose tests are listed when ctest runs, under the emulator
# when cross-compiled. Its tests carry the label GRIDSMOOTH_TEST_LABEL: "unit" unless the
# folder sets another (tests that run the built executables as child processes).
function(gridsmooth_add_gtest name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  if(NOT DEFINED GRIDSMOOTH_TEST_LABEL)
    set(GRIDSMOOTH_TEST_LABEL unit)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 LABELS ${GRIDSMOOTH_TEST_LABEL})
endfunction()

# GoogleTest: the host's package for native builds, built from the Debian sources for a cross
# target.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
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

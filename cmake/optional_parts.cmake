# The parts beside the tool, each an option. A top-level build builds gridkit (on native hosts)
# and the tests; the benchmarks only when asked for. gridsmooth alone needs only a compiler and
# CMake: -DGRIDSMOOTH_GRIDKIT=OFF -DBUILD_TESTING=OFF. A part that is on but lacks its library
# stops the configuration with a message saying what to install or which option to turn off.
if(PROJECT_IS_TOP_LEVEL AND NOT WIN32)
  set(gridkit_default ON)
else()
  set(gridkit_default OFF)
endif()
option(GRIDSMOOTH_GRIDKIT
       "Build gridkit, the companion program (CLI11, libspng, nlohmann-json, libtiff)"
       ${gridkit_default})
option(GRIDSMOOTH_BENCHMARKS "Build the benchmarks in bench/ (Google Benchmark)" OFF)
# The option include(CTest) would define, with the default of a top-level build.
option(BUILD_TESTING "Build the tests (GoogleTest)" ${PROJECT_IS_TOP_LEVEL})
# The tests capture structured bindings in lambdas, which clang has since 16; the programs
# build with older ones.
if(BUILD_TESTING AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  message(FATAL_ERROR "The tests need clang 16 or later (this is clang "
                      "${CMAKE_CXX_COMPILER_VERSION}): configure with a newer compiler, or with "
                      "-DBUILD_TESTING=OFF to build the programs alone.")
endif()

# gridsmooth_require(OPTION FOUND WHAT DEBIAN_PACKAGES): stops the configuration when a part
# that OPTION turns on lacks WHAT.
function(gridsmooth_require option found what debian_packages)
  if(NOT found)
    message(FATAL_ERROR
            "${option} is ON, but ${what} was not found.\n"
            "Install it (on Debian: apt-get install ${debian_packages}), or configure with "
            "-D${option}=OFF to build without that part.")
  endif()
endfunction()

if(GRIDSMOOTH_GRIDKIT)
  if(WIN32)
    message(FATAL_ERROR "gridkit is built for Linux only: configure with -DGRIDSMOOTH_GRIDKIT=OFF")
  endif()
  find_package(CLI11 CONFIG QUIET)
  gridsmooth_require(GRIDSMOOTH_GRIDKIT "${CLI11_FOUND}" "CLI11" libcli11-dev)
  find_package(PkgConfig QUIET)
  gridsmooth_require(GRIDSMOOTH_GRIDKIT "${PKG_CONFIG_FOUND}" "pkg-config (to find libspng)"
                     pkg-config)
  pkg_check_modules(GRIDSMOOTH_SPNG QUIET spng)
  gridsmooth_require(GRIDSMOOTH_GRIDKIT "${GRIDSMOOTH_SPNG_FOUND}" "libspng" libspng-dev)
  find_package(TIFF QUIET)
  gridsmooth_require(GRIDSMOOTH_GRIDKIT "${TIFF_FOUND}" "libtiff" libtiff-dev)
  find_package(nlohmann_json CONFIG QUIET)
  gridsmooth_require(GRIDSMOOTH_GRIDKIT "${nlohmann_json_FOUND}" "nlohmann-json"
                     nlohmann-json3-dev)
  if(BUILD_TESTING)
    # libpng is the second PNG codec that gridkit's tests hold it to.
    find_package(PNG QUIET)
    gridsmooth_require(BUILD_TESTING "${PNG_FOUND}" "libpng (for gridkit's tests)" libpng-dev)
  endif()
endif()

if(GRIDSMOOTH_BENCHMARKS)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "The benchmarks run on the build host only: configure with "
                        "-DGRIDSMOOTH_BENCHMARKS=OFF")
  endif()
  find_package(benchmark QUIET)
  gridsmooth_require(GRIDSMOOTH_BENCHMARKS "${benchmark_FOUND}" "Google Benchmark"
                     libbenchmark-dev)
endif()

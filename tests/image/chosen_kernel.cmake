# Runs the kernel probe and holds its answer to what the host's processor has: the AVX-512
# kernel where it has AVX-512 F, BW, VL and VNNI, else the AVX2 kernel where it has AVX2, else
# the portable one.
#
#   EMULATOR   what runs Windows executables
#   PROBE      the probe

cmake_minimum_required(VERSION 3.25)

file(READ /proc/cpuinfo cpu)
string(REGEX MATCH "\nflags[^\n]*" flags "${cpu}")
set(avx512_flags avx512f avx512bw avx512vl avx512_vnni)
set(has_avx512 TRUE)
foreach(flag IN LISTS avx512_flags)
  if(NOT flags MATCHES " ${flag}( |$)")
    set(has_avx512 FALSE)
  endif()
endforeach()
if(has_avx512)
  set(expected avx512)
elseif(flags MATCHES " avx2( |$)")
  set(expected avx2)
else()
  set(expected plain)
endif()
execute_process(COMMAND ${EMULATOR} ${PROBE} OUTPUT_VARIABLE chosen RESULT_VARIABLE result
                TIMEOUT 120)
string(STRIP "${chosen}" chosen)
if(NOT result EQUAL 0 OR NOT chosen STREQUAL expected)
  message(FATAL_ERROR "chose '${chosen}' (exit ${result}) where the processor runs ${expected}")
endif()

// Whether this processor, and the system on it, run each vector kernel: apart from the kernels'
// rows, so that what takes one row of a kernel links no other.
#include "grid/smooth_pass_kernels.h"

#if defined(GRIDSMOOTH_HAS_AVX2_KERNEL) || defined(GRIDSMOOTH_HAS_AVX512_KERNEL)

#include <immintrin.h>
// The C library's own record of the processor; its header is C (it uses _Bool), which of the
// C++ compilers only GCC takes.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#define GRIDSMOOTH_C_LIBRARY_KNOWS_THE_PROCESSOR
#include <sys/platform/x86.h>
#endif

#include <cstdint>

namespace gridsmooth {

namespace {

// The C library has asked the processor already, at start; every question asked again is a
// CPUID instruction, which a virtual machine traps to its host.
#ifdef GRIDSMOOTH_C_LIBRARY_KNOWS_THE_PROCESSOR
bool processor_has_avx512() {
  return CPU_FEATURE_PRESENT(AVX512F) && CPU_FEATURE_PRESENT(AVX512BW) &&
         CPU_FEATURE_PRESENT(AVX512VL) && CPU_FEATURE_PRESENT(AVX512_VNNI) &&
         CPU_FEATURE_PRESENT(OSXSAVE);
}
#else
bool processor_has_avx512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni");
}
#endif

// Whether the system saves and restores the opmask registers and all of every ZMM register
// (XCR0 bits 5 to 7) besides the SSE and AVX state (bits 1 and 2); without that a thread
// switch would lose them.
[[gnu::target("xsave")]] bool system_keeps_avx512_state() {
  constexpr std::uint64_t AVX512_STATE = 0xE6;
  return (_xgetbv(0) & AVX512_STATE) == AVX512_STATE;
}

}  // namespace

#ifdef GRIDSMOOTH_C_LIBRARY_KNOWS_THE_PROCESSOR
bool processor_runs_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }
#else
bool processor_runs_avx2() { return __builtin_cpu_supports("avx2"); }
#endif

bool processor_runs_avx512() { return processor_has_avx512() && system_keeps_avx512_state(); }

}  // namespace gridsmooth

#endif

// The pass kernels of this build, fastest first, each with whether this processor runs it.
// The dispatcher, the tests and the benchmark all go through this one table.
#pragma once

#include <span>

#include "grid/grid.h"

namespace gridsmooth {

// A whole pass: every cell of `result` from its four neighbours in `source`.
using PassFunction = void (*)(const Grid& source, Grid& result);

struct PassKernel {
  const char* name;
  PassFunction run;
  bool (*runs_here)();
};

// Every kernel built for this target, fastest first; the last runs on any processor.
std::span<const PassKernel> pass_kernels();

// The first kernel of the table that this processor runs.
const PassKernel& chosen_pass_kernel();

// Portable C++ that the compiler vectorises for whatever the build targets.
void smooth_pass_plain(const Grid& source, Grid& result);

#if defined(__x86_64__) || defined(__i386__)
#define GRIDSMOOTH_HAS_AVX2_KERNEL 1
// 16-bit lanes of AVX2, for processors that have it.
void smooth_pass_avx2(const Grid& source, Grid& result);
bool processor_runs_avx2();
#endif

}  // namespace gridsmooth

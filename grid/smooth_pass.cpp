#include "grid/smooth_pass.h"

#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

namespace {

bool runs_everywhere() { return true; }

constexpr PassKernel KERNELS[] = {
#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
    {"avx2", smooth_pass_avx2, processor_runs_avx2},
#endif
    {"plain", smooth_pass_plain, runs_everywhere},
};

}  // namespace

std::span<const PassKernel> pass_kernels() { return KERNELS; }

const PassKernel& chosen_pass_kernel() {
  const std::span<const PassKernel> kernels = KERNELS;
  for (const PassKernel& kernel : kernels.first(kernels.size() - 1)) {
    if (kernel.runs_here()) return kernel;
  }
  return kernels.back();
}

void smooth_pass(const Grid& source, Grid& result) { chosen_pass_kernel().run(source, result); }

}  // namespace gridsmooth

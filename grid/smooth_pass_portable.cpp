// Targets without a hand-written kernel run the plain one.
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

PassKernel fastest_pass_kernel() { return smooth_pass_plain; }

}  // namespace gridsmooth

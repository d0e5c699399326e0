// The tool's own rows for its 1024 x 1024 signed grid wrapped at the edges, which
// `smooth_pass(const Grid&, Grid&)` takes where AVX2 is the best this processor runs.
#pragma once

#include "grid/grid.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
// For processors that run the AVX2 kernel.
void smooth_tool_grid_avx2(const Grid& source, Grid& result);
#endif

}  // namespace gridsmooth

// Row kernels of the smoothing pass, exposed so that tests and benchmarks can hold every kernel
// to the per-cell definition and time each one.
#pragma once

#include <cstdint>

#include "grid/grid.h"

namespace gridsmooth {

// Smooths columns 1 to GRID_SIDE - 2 of one row into `out`, from the row itself and the rows
// above and below it; the two seam columns are left to the caller.
using RowInteriorKernel = void (*)(const std::int16_t* above, const std::int16_t* middle,
                                   const std::int16_t* below, std::int16_t* out);

// Portable C++ that the compiler vectorises for whatever the build targets.
void smooth_row_interior_plain(const std::int16_t* above, const std::int16_t* middle,
                               const std::int16_t* below, std::int16_t* out);

// The fastest kernel this processor runs; the plain one where nothing faster is built.
RowInteriorKernel fastest_row_interior_kernel();

// The pass with a chosen kernel for the interior of each row.
void smooth_pass_with(RowInteriorKernel interior, const Grid& source, Grid& result);

}  // namespace gridsmooth

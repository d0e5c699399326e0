// The whole smoothing pass: every cell of `result` from the four neighbours in `source`.
#pragma once

#include "grid/grid.h"

namespace gridsmooth {

// Gives exactly what `neighbour_mean` gives for every cell. The grids must not overlap.
// Allocates nothing; uses the fastest row kernel this processor runs.
void smooth_pass(const Grid& source, Grid& result);

}  // namespace gridsmooth

// Many passes over one grid on many threads, each pass what `smooth_pass` makes of the last.
#pragma once

#include <cstdint>

#include "grid/smooth_pass.h"

namespace gridsmooth {

// `passes` passes from `source` into `result` on `threads` threads (fewer when the grid has
// fewer rows), each thread smoothing one band of rows and waiting for the others between
// passes. `spare` holds as many samples as the grid, for the passes between; the source is
// left as it is, and none of the three may overlap. Zero passes copy the source.
void smooth_passes(const GridView& source, void* result, void* spare, std::int64_t passes,
                   std::int32_t threads, const PassOptions& options = {});

}  // namespace gridsmooth

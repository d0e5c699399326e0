// Many passes over one grid on many threads, each pass what `smooth_pass` makes of the last.
#pragma once

#include <cstdint>

#include "grid/smooth_pass.h"

namespace gridsmooth {

// `passes` passes from `source` into `result` on `threads` threads (fewer when the grid has
// fewer rows), each thread smoothing one band of rows, the next round of passes starting once
// every band of the last is done. Where the bands are thick enough and their rows fit a core's
// cache, a round is several passes, which each band makes in rows of its own together with as
// many rows around it as the round has passes; else a round is one pass. `spare` holds as many
// samples as the grid, for the passes between; the source is left as it is, and none of the
// three may overlap. Zero passes copy the source.
void smooth_passes(const GridView& source, void* result, void* spare, std::int64_t passes,
                   std::int32_t threads, const PassOptions& options = {});

// The same with the rows cut into `bands` bands, at most as many as there are rows, and
// `threads` threads, at most one a band: each thread starts with its own band every round, and
// a thread that has done its band takes any band that is not yet taken, so that the bands of
// a thread that has fallen behind, or of none, are done by the others.
void smooth_passes_in_bands(const GridView& source, void* result, void* spare, std::int64_t passes,
                            std::int32_t bands, std::int32_t threads,
                            const PassOptions& options = {});

}  // namespace gridsmooth

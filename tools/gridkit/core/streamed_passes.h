// Passes over a grid that is never whole in memory: its rows go from a row source through one
// stage a pass, each holding a band of rows and the two it needs around them, into a row sink
// as they are done, so that memory grows with the width and the passes, not with the height.
// The bytes are those of the passes over the whole grid.
//
// Every stage smooths the rows its band makes ready with the row kernels of the whole-grid pass.
// Nearest and mirror edges take their outer neighbours from the rows a stage holds; wrap reads
// the last rows of the grid before its first and the first ones again after its last (as many
// as there are passes), so that the rows of a pass stay in order: it needs a source that seeks.
#pragma once

#include <cstdint>
#include <functional>

#include "grid/smooth_pass.h"
#include "tools/gridkit/formats/grid_rows.h"

namespace gridkit {

struct StreamedPasses {
  std::uint64_t passes = 1;
  gridsmooth::PassOptions how;
  std::int32_t threads = 1;
  std::int32_t band_rows = 1;  // the rows a stage takes at a time
  // After each band of rows written, with the rows written so far (of every band of the grid,
  // one band after another).
  std::function<void(std::int64_t rows_done)> progress;
};

// The bytes a run holds: its stages' rows, the band read and the band written.
std::uint64_t streamed_bytes(std::uint64_t row_bytes, std::uint64_t passes, std::int32_t band_rows);

// A band of rows larger than this gains nothing, and under a bound of many GiB would be a grid
// too large to hold whole.
inline constexpr std::uint64_t LARGEST_BAND_BYTES = std::uint64_t{64} << 20;

// The most rows a band may have for a run of `passes` over rows of `row_bytes` to hold at most
// `memory` bytes, and no more than LARGEST_BAND_BYTES of them (one row at least); 0 where not
// even a band of one row fits.
std::int32_t band_rows_within(std::uint64_t memory, std::uint64_t row_bytes, std::uint64_t passes);

// Every row of `source` smoothed `run.passes` times into `sink`, each band of the grid alone and
// one after another, then the sink finished. The source must seek for wrap edges.
void smooth_streamed(RowSource& source, RowSink& sink, const StreamedPasses& run);

}  // namespace gridkit

// The smoothing pass: every cell of a grid replaced by the mean of its four direct neighbours,
// for grids of any size, signed or unsigned samples, any edge mode, with or without nodata.
//
//   const GridView source{samples, width, height, SampleType::uint16};
//   smooth_pass(source, result_samples, {.edges = EdgeMode::mirror, .nodata = 0});
//
// The mean is the sum of the four neighbours divided by 4 and truncated toward zero, in the
// samples' own type: a signed sum is rounded toward zero, an unsigned one (never negative) down;
// neither wraps. The result equals the per-cell definition bit for bit, whichever kernel runs.
#pragma once

#include <cstdint>
#include <optional>

#include "grid/grid.h"

namespace gridsmooth {

enum class SampleType : std::uint8_t { int16, uint16 };

// Where a border cell finds a neighbour that lies outside the grid: at the far side of the grid
// (wrap, the tool's own), in the border cell itself (nearest), or in the cell one further in
// (mirror); on a side of one cell, mirror and nearest both take the cell itself. The edge mode
// changes the border rows and columns only.
enum class EdgeMode : std::uint8_t { wrap, nearest, mirror };

// A grid of `width` x `height` 16-bit samples, row after row with no gap, in the machine's
// byte order; what the samples mean is told by `type`. A grid with a side below 1 has no
// cells, and a pass over it writes nothing.
struct GridView {
  const void* samples;
  std::int32_t width;
  std::int32_t height;
  SampleType type;

  bool has_cells() const { return width >= 1 && height >= 1; }
};

struct PassOptions {
  EdgeMode edges = EdgeMode::wrap;
  // A cell holding this value holds no data: it keeps the value, and every other cell becomes
  // the sum of those of its four neighbours that hold data divided by their count, truncated
  // toward zero, or keeps its own value when none does. A value outside the sample type's range
  // marks no cell.
  std::optional<std::int32_t> nodata;
};

// One pass from `source` into `result`, which holds as many samples and must not overlap
// `source`. Allocates nothing; uses the fastest kernel this processor runs for the grid.
void smooth_pass(const GridView& source, void* result, const PassOptions& options = {});

// The tool's pass: its 1024 x 1024 signed grid, wrapped at the edges.
void smooth_pass(const Grid& source, Grid& result);

}  // namespace gridsmooth

// What every pass kernel shares: the three source rows a result row comes from, and the two
// seam columns, whose outer neighbours lie at the other end of the row.
#pragma once

#include <cstdint>

#include "grid/grid.h"

namespace gridsmooth {

// One row of the result with the three source rows it is computed from, the rows above and
// below found through the wrap.
struct RowNeighbourhood {
  const std::int16_t* above;
  const std::int16_t* middle;
  const std::int16_t* below;
  std::int16_t* out;
};

inline RowNeighbourhood row_neighbourhood(const Grid& source, Grid& result, std::int32_t row) {
  return {&source.cells[cell_index(0, row - 1)], &source.cells[cell_index(0, row)],
          &source.cells[cell_index(0, row + 1)], &result.cells[cell_index(0, row)]};
}

inline std::int16_t narrow_mean(std::int32_t left, std::int32_t right, std::int32_t up,
                                std::int32_t down) {
  return static_cast<std::int16_t>(mean_of_four(left, right, up, down));
}

// Columns 0 and 1023 take their outer neighbour from the other end of the row; the kernels
// vectorise the columns between.
inline void smooth_seam_columns(const RowNeighbourhood& rows) {
  constexpr std::int32_t last = GRID_SIDE - 1;
  rows.out[0] = narrow_mean(rows.middle[last], rows.middle[1], rows.above[0], rows.below[0]);
  rows.out[last] =
      narrow_mean(rows.middle[last - 1], rows.middle[0], rows.above[last], rows.below[last]);
}

}  // namespace gridsmooth

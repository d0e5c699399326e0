#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

void smooth_row_interior(const std::int16_t* __restrict above,
                         const std::int16_t* __restrict middle,
                         const std::int16_t* __restrict below, std::int16_t* __restrict out) {
  for (std::int32_t column = 1; column < GRID_SIDE - 1; ++column) {
    out[column] = narrow_mean(middle[column - 1], middle[column + 1], above[column], below[column]);
  }
}

}  // namespace

void smooth_pass_plain(const Grid& source, Grid& result) {
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    const RowNeighbourhood rows = row_neighbourhood(source, result, row);
    smooth_row_interior(rows.above, rows.middle, rows.below, rows.out);
    smooth_seam_columns(rows);
  }
}

}  // namespace gridsmooth

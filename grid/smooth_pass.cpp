#include "grid/smooth_pass.h"

#include "grid/smooth_row.h"

namespace gridsmooth {

namespace {

constexpr std::int32_t LAST_COLUMN = GRID_SIDE - 1;

const std::int16_t* source_row(const Grid& grid, std::int32_t row) {
  return &grid.cells[cell_index(0, row)];
}

std::int16_t narrow_mean(std::int32_t left, std::int32_t right, std::int32_t up,
                         std::int32_t down) {
  return static_cast<std::int16_t>(mean_of_four(left, right, up, down));
}

// Columns 0 and 1023 take their outer neighbour from the other end of the row.
void smooth_seam_columns(const std::int16_t* above, const std::int16_t* middle,
                         const std::int16_t* below, std::int16_t* out) {
  out[0] = narrow_mean(middle[LAST_COLUMN], middle[1], above[0], below[0]);
  out[LAST_COLUMN] = narrow_mean(middle[LAST_COLUMN - 1], middle[0], above[LAST_COLUMN],
                                 below[LAST_COLUMN]);
}

}  // namespace

void smooth_row_interior_plain(const std::int16_t* __restrict above,
                               const std::int16_t* __restrict middle,
                               const std::int16_t* __restrict below,
                               std::int16_t* __restrict out) {
  for (std::int32_t column = 1; column < LAST_COLUMN; ++column) {
    out[column] = narrow_mean(middle[column - 1], middle[column + 1], above[column], below[column]);
  }
}

// The rows above and below come through the wrap once per row, not once per cell.
void smooth_pass_with(RowInteriorKernel interior, const Grid& source, Grid& result) {
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    const std::int16_t* above = source_row(source, row - 1);
    const std::int16_t* middle = source_row(source, row);
    const std::int16_t* below = source_row(source, row + 1);
    std::int16_t* out = &result.cells[cell_index(0, row)];
    interior(above, middle, below, out);
    smooth_seam_columns(above, middle, below, out);
  }
}

void smooth_pass(const Grid& source, Grid& result) {
  smooth_pass_with(fastest_row_interior_kernel(), source, result);
}

}  // namespace gridsmooth

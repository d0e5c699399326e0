#include "grid/grid.h"

#include "runtime/platform/memory.h"

namespace gridsmooth {

// Aligned for the huge pages that the program flow asks for.
alignas(HUGE_PAGE_ALIGNMENT) Grid source_grid;
alignas(HUGE_PAGE_ALIGNMENT) Grid result_grid;

namespace {

// One step along a coordinate with two's-complement wrap: cell_index keeps only the low bits,
// so the extreme coordinates wrap like any other instead of overflowing.
std::int32_t step(std::int32_t coordinate, std::int32_t delta) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(coordinate) +
                                   static_cast<std::uint32_t>(delta));
}

std::int32_t source_sample(std::int32_t column, std::int32_t row) {
  return source_grid.cells[cell_index(column, row)];
}

}  // namespace

std::int32_t neighbour_mean(std::int32_t column, std::int32_t row) {
  const std::int32_t left = source_sample(step(column, -1), row);
  const std::int32_t right = source_sample(step(column, 1), row);
  const std::int32_t up = source_sample(column, step(row, -1));
  const std::int32_t down = source_sample(column, step(row, 1));
  return mean_of_four(left, right, up, down);
}

void smooth_cell_by_cell(Grid& result) {
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
      result.cells[cell_index(column, row)] =
          static_cast<std::int16_t>(neighbour_mean(column, row));
    }
  }
}

}  // namespace gridsmooth

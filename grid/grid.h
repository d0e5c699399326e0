// The periodic grid and its four-neighbour mean.
#pragma once

#include <cstdint>

namespace gridsmooth {

inline constexpr std::int32_t GRID_SIDE = 1024;
inline constexpr std::int32_t GRID_CELLS = GRID_SIDE * GRID_SIDE;
inline constexpr std::int32_t GRID_BYTES = GRID_CELLS * 2;

// Row-major samples: element row * GRID_SIDE + column. Cache-line aligned so that whole rows
// load and store in full vectors.
struct alignas(64) Grid {
  std::int16_t cells[GRID_CELLS];
};

static_assert(sizeof(std::int16_t) == 2);
static_assert(sizeof(Grid) == GRID_BYTES);

// The two grids of the run: the input as read, and the smoothed result.
extern Grid source_grid;
extern Grid result_grid;

// Periodic addressing, column first: any column and row wrap onto the grid.
constexpr std::int32_t cell_index(std::int32_t column, std::int32_t row) {
  return (column & (GRID_SIDE - 1)) + (row & (GRID_SIDE - 1)) * GRID_SIDE;
}

// Four samples summed in 32 bits (four int16 always fit) and divided by 4 toward zero: a
// negative sum is raised by 3 before the arithmetic shift.
constexpr std::int32_t mean_of_four(std::int32_t left, std::int32_t right, std::int32_t up,
                                    std::int32_t down) {
  const std::int32_t sum = ((left + right) + up) + down;
  return (sum + ((sum >> 31) & 3)) >> 2;
}

// The mean of the four direct neighbours of a cell of `source_grid`, truncated toward zero.
std::int32_t neighbour_mean(std::int32_t column, std::int32_t row);

// The pass cell by cell, as the definition states it: `neighbour_mean` of every cell, row by
// row, stored at its `cell_index` in `result`, which must not be `source_grid`. The reference
// the fast kernels are held to, not the tool's own pass.
void smooth_cell_by_cell(Grid& result);

}  // namespace gridsmooth

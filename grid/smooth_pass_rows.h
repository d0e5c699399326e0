// What every pass kernel shares: the three source rows a result row comes from, the edge mode's
// choice of the neighbours outside the grid, the mean in each sample type, and the two border
// columns, which take one of their neighbours through the edge mode.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "grid/grid.h"
#include "grid/smooth_pass.h"

namespace gridsmooth {

// One row of the result with the three source rows it is computed from (the rows above and
// below as the edge mode finds them), in 16-bit words whatever the sample type.
struct RowNeighbourhood {
  const std::uint16_t* above;
  const std::uint16_t* middle;
  const std::uint16_t* below;
  std::uint16_t* out;
  std::int32_t width;
  // The columns that stand for column -1 and column `width`.
  std::int32_t left_of_first;
  std::int32_t right_of_last;
  // The word that marks a cell without data, for the passes that heed it.
  std::uint16_t nodata;

  std::int32_t left_of(std::int32_t column) const {
    return column == 0 ? left_of_first : column - 1;
  }
  std::int32_t right_of(std::int32_t column) const {
    return column == width - 1 ? right_of_last : column + 1;
  }
};

// The row or column, from 0 to size - 1, that stands for `index`, one step from the grid at
// most.
constexpr std::int32_t neighbour_index(std::int32_t index, std::int32_t size, EdgeMode edges) {
  if (index >= 0 && index < size) return index;
  const bool before = index < 0;
  switch (edges) {
    case EdgeMode::wrap: return before ? size - 1 : 0;
    case EdgeMode::nearest: return before ? 0 : size - 1;
    case EdgeMode::mirror: return before ? std::min(1, size - 1) : std::max(size - 2, 0);
  }
  return 0;
}

template <typename Sample>
const Sample* samples_of(const std::uint16_t* words) {
  return reinterpret_cast<const Sample*>(words);
}

template <typename Sample>
Sample* samples_of(std::uint16_t* words) {
  return reinterpret_cast<Sample*>(words);
}

// The signed mean rounds toward zero; an unsigned sum is never negative, so its floor is the
// same truncation.
template <typename Sample>
Sample mean_of_four_samples(std::int32_t left, std::int32_t right, std::int32_t up,
                            std::int32_t down) {
  if constexpr (std::is_signed_v<Sample>) {
    return static_cast<Sample>(mean_of_four(left, right, up, down));
  } else {
    return static_cast<Sample>((left + right + up + down) >> 2);
  }
}

template <typename Sample>
void smooth_cell(const RowNeighbourhood& rows, std::int32_t column) {
  const Sample* middle = samples_of<Sample>(rows.middle);
  samples_of<Sample>(rows.out)[column] = mean_of_four_samples<Sample>(
      middle[rows.left_of(column)], middle[rows.right_of(column)],
      samples_of<Sample>(rows.above)[column], samples_of<Sample>(rows.below)[column]);
}

// Columns 0 and width - 1, for the kernels that vectorise only the columns between.
template <typename Sample>
void smooth_border_columns(const RowNeighbourhood& rows) {
  smooth_cell<Sample>(rows, 0);
  if (rows.width > 1) smooth_cell<Sample>(rows, rows.width - 1);
}

}  // namespace gridsmooth

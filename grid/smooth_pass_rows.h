// What every pass kernel shares: the three source rows a result row comes from, the edge mode's
// choice of the neighbours outside the grid, the mean in each sample type, and the two border
// columns, which take one of their neighbours through the edge mode.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "grid/grid.h"
#include "grid/smooth_pass.h"

namespace gridsmooth {

// One row of the result with the three source rows it is computed from (the rows above and
// below as the edge mode finds them), in samples of the grid's type.
struct RowNeighbourhood {
  const void* above;
  const void* middle;
  const void* below;
  void* out;
  std::int32_t width;
  // The columns that stand for column -1 and column `width`.
  std::int32_t left_of_first;
  std::int32_t right_of_last;
  // The bits of the sample that marks a cell without data, for the rows that heed it: an
  // integer's in the low bits, a float32's all 32 (any NaN there stands for every NaN).
  std::uint32_t nodata;

  std::int32_t left_of(std::int32_t column) const {
    return column == 0 ? left_of_first : column - 1;
  }
  std::int32_t right_of(std::int32_t column) const {
    return column == width - 1 ? right_of_last : column + 1;
  }
};

// The C++ type of the samples of each sample type.
template <SampleType type>
using SampleOf = std::conditional_t<
    type == SampleType::int16, std::int16_t,
    std::conditional_t<type == SampleType::uint16, std::uint16_t,
                       std::conditional_t<type == SampleType::uint8, std::uint8_t, float>>>;

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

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
const Sample* samples_of(const void* samples) {
  return static_cast<const Sample*>(samples);
}

template <typename Sample>
Sample* samples_of(void* samples) {
  return static_cast<Sample*>(samples);
}

template <typename Sample>
Sample nodata_sample(const RowNeighbourhood& rows) {
  if constexpr (std::is_floating_point_v<Sample>) {
    return std::bit_cast<float>(rows.nodata);
  } else {
    return static_cast<Sample>(rows.nodata);
  }
}

// The signed mean rounds toward zero; an unsigned sum is never negative, so its floor is the
// same truncation. A float sum starts from zero, as a convolution's does, which makes four
// negative zeros a positive zero; it is exact but where the magnitudes differ widely, and then
// its order decides, so it is always up, left, right, down. Divided by 4 it stays exact.
template <typename Sample>
Sample mean_of_four_samples(Sample up, Sample left, Sample right, Sample down) {
  if constexpr (std::is_floating_point_v<Sample>) {
    const double sum = 0.0 + up + left + right + down;
    return static_cast<Sample>(sum / 4);
  } else if constexpr (std::is_signed_v<Sample>) {
    return static_cast<Sample>(mean_of_four(left, right, up, down));
  } else {
    return static_cast<Sample>((up + left + right + down) >> 2);
  }
}

template <typename Sample>
void smooth_cell(const RowNeighbourhood& rows, std::int32_t column) {
  const Sample* middle = samples_of<Sample>(rows.middle);
  samples_of<Sample>(rows.out)[column] = mean_of_four_samples<Sample>(
      samples_of<Sample>(rows.above)[column], middle[rows.left_of(column)],
      middle[rows.right_of(column)], samples_of<Sample>(rows.below)[column]);
}

// Columns 0 and width - 1, for the kernels that vectorise only the columns between.
template <typename Sample>
void smooth_border_columns(const RowNeighbourhood& rows) {
  smooth_cell<Sample>(rows, 0);
  if (rows.width > 1) smooth_cell<Sample>(rows, rows.width - 1);
}

template <typename Sample>
[[gnu::always_inline]] inline void smooth_interior_portably(const Sample* __restrict above,
                                                            const Sample* __restrict middle,
                                                            const Sample* __restrict below,
                                                            Sample* __restrict out,
                                                            std::int32_t width) {
  for (std::int32_t column = 1; column < width - 1; ++column) {
    out[column] = mean_of_four_samples<Sample>(above[column], middle[column - 1],
                                               middle[column + 1], below[column]);
  }
}

// A whole row in portable C++, which the compiler vectorises for whatever instructions the
// including function targets.
template <typename Sample>
[[gnu::always_inline]] inline void smooth_row_portably(const RowNeighbourhood& rows) {
  smooth_interior_portably(samples_of<Sample>(rows.above), samples_of<Sample>(rows.middle),
                           samples_of<Sample>(rows.below), samples_of<Sample>(rows.out),
                           rows.width);
  smooth_border_columns<Sample>(rows);
}

}  // namespace gridsmooth

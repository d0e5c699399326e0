// The pass over a grid with nodata: a cell without data stays as it is, every other cell takes
// the mean of those of its neighbours that hold data. One portable pass serves every kernel.
#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

// Free of branches, so that the compiler can vectorise the row. The division is in float: the
// sum is below 2^18 in magnitude and the count at most 4, so the rounded quotient lies within
// 2^-6 of the exact one, which is whole or at least 1/4 from a whole number; truncation toward
// zero gives the same integer from either.
template <typename Sample>
Sample mean_of_data(Sample cell, Sample left, Sample right, Sample up, Sample down, Sample nodata) {
  const std::int32_t left_counts = left != nodata;
  const std::int32_t right_counts = right != nodata;
  const std::int32_t up_counts = up != nodata;
  const std::int32_t down_counts = down != nodata;
  const std::int32_t sum =
      left * left_counts + right * right_counts + up * up_counts + down * down_counts;
  const std::int32_t count = left_counts + right_counts + up_counts + down_counts;
  const auto mean =
      static_cast<std::int32_t>(static_cast<float>(sum) / static_cast<float>(count + (count == 0)));
  const bool keeps = (cell == nodata) | (count == 0);
  return keeps ? cell : static_cast<Sample>(mean);
}

template <typename Sample>
void smooth_interior(const Sample* __restrict above, const Sample* __restrict middle,
                     const Sample* __restrict below, Sample* __restrict out, std::int32_t width,
                     Sample nodata) {
  for (std::int32_t column = 1; column < width - 1; ++column) {
    out[column] = mean_of_data<Sample>(middle[column], middle[column - 1], middle[column + 1],
                                       above[column], below[column], nodata);
  }
}

template <typename Sample>
void smooth_interior(const RowNeighbourhood& rows) {
  smooth_interior(samples_of<Sample>(rows.above), samples_of<Sample>(rows.middle),
                  samples_of<Sample>(rows.below), samples_of<Sample>(rows.out), rows.width,
                  static_cast<Sample>(rows.nodata));
}

template <typename Sample>
void smooth_cell_with_nodata(const RowNeighbourhood& rows, std::int32_t column) {
  const Sample* middle = samples_of<Sample>(rows.middle);
  samples_of<Sample>(rows.out)[column] = mean_of_data<Sample>(
      middle[column], middle[rows.left_of(column)], middle[rows.right_of(column)],
      samples_of<Sample>(rows.above)[column], samples_of<Sample>(rows.below)[column],
      static_cast<Sample>(rows.nodata));
}

template <typename Sample>
void smooth_row(const RowNeighbourhood& rows) {
  smooth_interior<Sample>(rows);
  smooth_cell_with_nodata<Sample>(rows, 0);
  if (rows.width > 1) smooth_cell_with_nodata<Sample>(rows, rows.width - 1);
}

}  // namespace

RowFunction nodata_rows(SampleType type) {
  return type == SampleType::int16 ? smooth_row<std::int16_t> : smooth_row<std::uint16_t>;
}

}  // namespace gridsmooth

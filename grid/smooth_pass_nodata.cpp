// The portable rows of a grid with nodata: a cell without data stays as it is, every other cell
// takes the mean of those of its neighbours that hold data.
#include <cmath>
#include <type_traits>

#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

// Whether `value` marks a cell without data: equal to `nodata`, or NaN when nodata is.
template <typename Sample>
bool lacks_data(Sample value, Sample nodata) {
  if constexpr (std::is_floating_point_v<Sample>) {
    return (value == nodata) | ((nodata != nodata) & (value != value));
  } else {
    return value == nodata;
  }
}

// Free of branches, so that the compiler can vectorise the row. The division is in float: the
// sum is below 2^18 in magnitude and the count at most 4, so the rounded quotient lies within
// 2^-6 of the exact one, which is whole or at least 1/4 from a whole number; truncation toward
// zero gives the same integer from either.
template <typename Sample>
Sample mean_of_data(Sample cell, Sample up, Sample left, Sample right, Sample down, Sample nodata) {
  const std::int32_t up_counts = !lacks_data(up, nodata);
  const std::int32_t left_counts = !lacks_data(left, nodata);
  const std::int32_t right_counts = !lacks_data(right, nodata);
  const std::int32_t down_counts = !lacks_data(down, nodata);
  const std::int32_t count = up_counts + left_counts + right_counts + down_counts;
  const bool keeps = lacks_data(cell, nodata) | (count == 0);
  if constexpr (std::is_floating_point_v<Sample>) {
    // The sum in the order of the mean without nodata, over the neighbours with data; a
    // quotient in double rounded to float32 is the exact quotient rounded once, since a double
    // quotient by 3 never lands on a float32's halfway point unless the exact one does.
    double sum = 0.0;
    if (up_counts) sum += up;
    if (left_counts) sum += left;
    if (right_counts) sum += right;
    if (down_counts) sum += down;
    return keeps ? cell : static_cast<Sample>(sum / count);
  } else {
    const std::int32_t sum =
        up * up_counts + left * left_counts + right * right_counts + down * down_counts;
    const auto mean = static_cast<std::int32_t>(static_cast<float>(sum) /
                                                static_cast<float>(count + (count == 0)));
    return keeps ? cell : static_cast<Sample>(mean);
  }
}

template <typename Sample>
void smooth_interior(const Sample* __restrict above, const Sample* __restrict middle,
                     const Sample* __restrict below, Sample* __restrict out, std::int32_t width,
                     Sample nodata) {
  for (std::int32_t column = 1; column < width - 1; ++column) {
    out[column] = mean_of_data<Sample>(middle[column], above[column], middle[column - 1],
                                       middle[column + 1], below[column], nodata);
  }
}

template <typename Sample>
void smooth_cell_with_nodata(const RowNeighbourhood& rows, std::int32_t column) {
  const Sample* middle = samples_of<Sample>(rows.middle);
  samples_of<Sample>(rows.out)[column] =
      mean_of_data<Sample>(middle[column], samples_of<Sample>(rows.above)[column],
                           middle[rows.left_of(column)], middle[rows.right_of(column)],
                           samples_of<Sample>(rows.below)[column], nodata_sample<Sample>(rows));
}

}  // namespace

template <SampleType type>
void plain_nodata_row(const RowNeighbourhood& rows) {
  using Cell = SampleOf<type>;
  smooth_interior(samples_of<Cell>(rows.above), samples_of<Cell>(rows.middle),
                  samples_of<Cell>(rows.below), samples_of<Cell>(rows.out), rows.width,
                  nodata_sample<Cell>(rows));
  smooth_cell_with_nodata<Cell>(rows, 0);
  if (rows.width > 1) smooth_cell_with_nodata<Cell>(rows, rows.width - 1);
}

template void plain_nodata_row<SampleType::int16>(const RowNeighbourhood&);
template void plain_nodata_row<SampleType::uint16>(const RowNeighbourhood&);
template void plain_nodata_row<SampleType::uint8>(const RowNeighbourhood&);
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
template void plain_nodata_row<SampleType::float32>(const RowNeighbourhood&);
#endif

}  // namespace gridsmooth

#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

template <typename Sample>
void smooth_interior(const Sample* __restrict above, const Sample* __restrict middle,
                     const Sample* __restrict below, Sample* __restrict out, std::int32_t width) {
  for (std::int32_t column = 1; column < width - 1; ++column) {
    out[column] = mean_of_four_samples<Sample>(above[column], middle[column - 1],
                                               middle[column + 1], below[column]);
  }
}

}  // namespace

template <SampleType type>
void plain_row(const RowNeighbourhood& rows) {
  using Cell = SampleOf<type>;
  smooth_interior(samples_of<Cell>(rows.above), samples_of<Cell>(rows.middle),
                  samples_of<Cell>(rows.below), samples_of<Cell>(rows.out), rows.width);
  smooth_border_columns<Cell>(rows);
}

template void plain_row<SampleType::int16>(const RowNeighbourhood&);
template void plain_row<SampleType::uint16>(const RowNeighbourhood&);
template void plain_row<SampleType::uint8>(const RowNeighbourhood&);
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
template void plain_row<SampleType::float32>(const RowNeighbourhood&);
#endif

}  // namespace gridsmooth

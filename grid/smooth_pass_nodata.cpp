// The pass over a grid with nodata: a cell without data stays as it is, every other cell takes
// the mean of those of its neighbours that hold data. One portable pass serves every kernel.
#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

template <typename Sample>
Sample mean_of_data(Sample cell, std::initializer_list<Sample> neighbours, Sample nodata) {
  if (cell == nodata) return cell;
  std::int32_t sum = 0;
  std::int32_t count = 0;
  for (const Sample neighbour : neighbours) {
    if (neighbour == nodata) continue;
    sum += neighbour;
    ++count;
  }
  // Integer division truncates toward zero, as the mean must.
  return count == 0 ? cell : static_cast<Sample>(sum / count);
}

template <typename Sample>
void smooth_cell_with_nodata(const RowNeighbourhood& rows, std::int32_t column) {
  const Sample* middle = samples_of<Sample>(rows.middle);
  samples_of<Sample>(rows.out)[column] = mean_of_data<Sample>(
      middle[column],
      {middle[rows.left_of(column)], middle[rows.right_of(column)],
       samples_of<Sample>(rows.above)[column], samples_of<Sample>(rows.below)[column]},
      static_cast<Sample>(rows.nodata));
}

template <typename Sample>
void smooth_interior(const RowNeighbourhood& rows) {
  for (std::int32_t column = 1; column < rows.width - 1; ++column) {
    smooth_cell_with_nodata<Sample>(rows, column);
  }
}

template <typename Sample>
void smooth_borders(const RowNeighbourhood& rows) {
  smooth_cell_with_nodata<Sample>(rows, 0);
  if (rows.width > 1) smooth_cell_with_nodata<Sample>(rows, rows.width - 1);
}

}  // namespace

NodataRows nodata_rows(SampleType type) {
  if (type == SampleType::int16)
    return {smooth_interior<std::int16_t>, smooth_borders<std::int16_t>};
  return {smooth_interior<std::uint16_t>, smooth_borders<std::uint16_t>};
}

}  // namespace gridsmooth

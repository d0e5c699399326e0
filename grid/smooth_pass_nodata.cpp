#include "grid/smooth_pass_nodata.h"

#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

template <SampleType type>
void plain_nodata_row(const RowNeighbourhood& rows) {
  smooth_row_with_nodata<SampleOf<type>>(rows);
}

template void plain_nodata_row<SampleType::int16>(const RowNeighbourhood&);
template void plain_nodata_row<SampleType::uint16>(const RowNeighbourhood&);
template void plain_nodata_row<SampleType::uint8>(const RowNeighbourhood&);
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
template void plain_nodata_row<SampleType::float32>(const RowNeighbourhood&);
#endif

}  // namespace gridsmooth

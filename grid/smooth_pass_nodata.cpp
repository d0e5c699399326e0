/*
 * Compiles the shared nodata row for the build's own target, whatever the row's width.
 */
#include "grid/smooth_pass_nodata.h"

#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

template <SampleType type>
void plain_nodata_row(const RowNeighbourhood& rows) {
  smooth_row_with_nodata<SampleOf<type>>(rows);
}

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(plain_nodata_row)

}  // namespace gridsmooth

/*
 * Emits the portable row without nodata for each sample type built, as the header only declares
 * it.
 */
#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

template <SampleType type>
void plain_row(const RowNeighbourhood& rows) {
  smooth_row_portably<SampleOf<type>>(rows);
}

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(plain_row)

bool runs_on_any_processor() { return true; }

}  // namespace gridsmooth

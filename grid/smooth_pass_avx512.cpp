// The AVX-512 pass kernel's rows without nodata.
#include "grid/smooth_pass_kernels.h"

#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL

#include <cstdint>

#include "grid/smooth_pass_avx512_lanes.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

template <SampleType type>
[[gnu::target(GRIDSMOOTH_AVX512)]] void avx512_row(const RowNeighbourhood& rows) {
  if constexpr (type == SampleType::float32) {
    // Needs at least 18 cells: one vector of 16 between the two border columns, which
    // smooth_border_columns fills afterwards.
    smooth_float_row<false>(rows);
  } else if constexpr (type == SampleType::uint8) {
    smooth_row_portably<std::uint8_t>(rows);
  } else {
    // Takes the border columns within its own vectors, and needs at least 64 cells because it
    // loads two whole vectors at each end.
    smooth_row<SampleOf<type>>(rows);
  }
}

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(avx512_row)

}  // namespace gridsmooth

#endif

// The AVX-512 pass kernel's rows with nodata.
#include "grid/smooth_pass_kernels.h"

#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL

#include <cstdint>

#include "grid/smooth_pass_avx512_lanes.h"
#include "grid/smooth_pass_nodata.h"

namespace gridsmooth {

// Chooses a row body at compile time by sample type, so no row pays for a type test while it runs.
template <SampleType type>
[[gnu::target(GRIDSMOOTH_AVX512)]] void avx512_nodata_row(const RowNeighbourhood& rows) {
  if constexpr (type == SampleType::float32) {
    smooth_float_row<true>(rows);
  } else if constexpr (type == SampleType::uint8) {
    // Being always inlined, the shared portable loop is compiled here with this function's AVX-512
    // target.
    smooth_row_with_nodata<std::uint8_t>(rows);
  } else {
    smooth_word_row_with_nodata<SampleOf<type>>(rows);
  }
}

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(avx512_nodata_row)

}  // namespace gridsmooth

#endif

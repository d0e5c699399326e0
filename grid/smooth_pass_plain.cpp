#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

// `out` must not overlap a source row; those are only read, so they may coincide.
template <typename Sample>
void smooth_interior(const Sample* __restrict above, const Sample* __restrict middle,
                     const Sample* __restrict below, Sample* __restrict out, std::int32_t width) {
  // Empty for widths 1 and 2, which are all border.
  for (std::int32_t column = 1; column < width - 1; ++column) {
    out[column] = mean_of_four_samples<Sample>(middle[column - 1], middle[column + 1],
                                               above[column], below[column]);
  }
}

template <typename Sample>
void smooth_interior(const RowNeighbourhood& rows) {
  smooth_interior(samples_of<Sample>(rows.above), samples_of<Sample>(rows.middle),
                  samples_of<Sample>(rows.below), samples_of<Sample>(rows.out), rows.width);
}

}  // namespace

void smooth_row_plain_signed(const RowNeighbourhood& rows) {
  smooth_interior<std::int16_t>(rows);
  smooth_border_columns<std::int16_t>(rows);
}

void smooth_row_plain_unsigned(const RowNeighbourhood& rows) {
  // Sums are 32-bit: four cells of 65535 make 262140, and >> 2 gives 65535 again.
  smooth_interior<std::uint16_t>(rows);
  smooth_border_columns<std::uint16_t>(rows);
}

}  // namespace gridsmooth

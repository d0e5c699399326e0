/*
 * Converts samples in place between host order and the file's little-endian order; both directions
 * share one routine because swapping the two bytes twice restores the sample.
 */
#include "grid/grid_file.h"

#include <bit>

namespace gridsmooth {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "grid files need a host whose byte order is little or big endian");

namespace {

constexpr bool FILE_ORDER_IS_HOST_ORDER = std::endian::native == std::endian::little;

std::int16_t swapped(std::int16_t sample) {
  const auto bits = static_cast<std::uint16_t>(sample);
  // The cast to 16 unsigned bits drops what the left shift pushes higher: 0x1234 gives 0x123412,
  // kept as 0x3412.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((bits << 8) | (bits >> 8)));
}

void to_or_from_file_order(Grid& grid) {
  if constexpr (!FILE_ORDER_IS_HOST_ORDER) {
    swap_sample_bytes(grid);
  }
}

}  // namespace

void swap_sample_bytes(Grid& grid) {
  for (std::int16_t& sample : grid.cells) {
    sample = swapped(sample);
  }
}

void grid_from_file_layout(Grid& grid) { to_or_from_file_order(grid); }

void grid_to_file_layout(Grid& grid) { to_or_from_file_order(grid); }

}  // namespace gridsmooth

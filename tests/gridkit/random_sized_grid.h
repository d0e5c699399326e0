// A grid of random samples for round trips, with the extreme words at the two ends of a 16-bit
// grid; any bits at all in the samples of the other types.
#pragma once

#include <cstdint>
#include <random>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit::testing {

inline SizedGrid random_grid(GridSize size, SampleType type) {
  SizedGrid grid(size, type);
  std::mt19937 random(static_cast<unsigned>(size.width * 31 + size.height));
  for (std::uint8_t& byte : grid.bytes()) byte = static_cast<std::uint8_t>(random());
  if (is_sixteen_bit_integer(type)) {
    grid.words().front() = 0x8000;
    grid.words().back() = 0x7FFF;
  }
  return grid;
}

}  // namespace gridkit::testing

// A grid of random samples for round trips, with the extreme words at its two ends.
#pragma once

#include <cstdint>
#include <random>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit::testing {

inline SizedGrid random_grid(GridSize size, SampleType type) {
  SizedGrid grid(size, type);
  std::mt19937 random(static_cast<unsigned>(size.width * 31 + size.height));
  for (std::uint16_t& word : grid.words()) word = static_cast<std::uint16_t>(random());
  grid.words().front() = 0x8000;
  grid.words().back() = 0x7FFF;
  return grid;
}

}  // namespace gridkit::testing

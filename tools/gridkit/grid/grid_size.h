// The size of a grid: at least one cell on a side, and no more samples than gridkit holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/failure.h"

namespace gridkit {

struct GridSize {
  std::int32_t width = 0;
  std::int32_t height = 0;

  std::uint64_t cells() const { return std::uint64_t(width) * std::uint64_t(height); }
  bool operator==(const GridSize&) const = default;
};

// The size of a grid `width` wide and `height` high; throws FormatRefusal, phrased as what a
// file "is", for a side of 0 or of more than 32 bits hold.
GridSize checked_grid_sides(std::uint64_t width, std::uint64_t height);

// The size of a grid held whole in memory, of samples `sample_bytes` long: as checked_grid_sides,
// and refused (FormatRefusal) past GRID_BYTE_LIMIT of samples.
GridSize checked_grid_size(std::uint64_t width, std::uint64_t height, std::uint64_t sample_bytes);

// "WIDTHxHEIGHT" in decimal, such as "1201x1201"; throws Failure saying what is wrong with it.
GridSize parse_grid_size(std::string_view text);

}  // namespace gridkit

// Where and how much two grids of one size differ, compared by the values their samples hold.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gridkit/formats/png_codec.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct DifferingCell {
  std::int32_t column;
  std::int32_t row;
  std::int32_t first;
  std::int32_t second;
};

struct GridDifference {
  std::int64_t differing_cells = 0;
  std::int32_t largest = 0;    // the largest absolute difference, 0 when the grids are equal
  DifferingCell largest_at{};  // the first cell, in row order, with the largest difference
  std::vector<DifferingCell> first_cells;  // up to `keep` differing cells, in row order
};

// Throws Failure when the grids differ in size.
GridDifference compare_grids(const SizedGrid& first, const SizedGrid& second, std::size_t keep);

// Greyscale of the grids' size: black where the grids agree, white at the largest difference.
PngImage difference_picture(const SizedGrid& first, const SizedGrid& second, std::int32_t largest);

}  // namespace gridkit

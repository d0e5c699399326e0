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
  double first;
  double second;
};

struct GridDifference {
  std::int64_t differing_cells = 0;
  double largest = 0;  // the largest absolute difference (infinite against a NaN), 0 when equal
  DifferingCell largest_at{};  // the first cell, in row order, with the largest difference
  std::vector<DifferingCell> first_cells;  // up to `keep` differing cells, in row order
};

// Cells differ by more than `tolerance`, or where one is NaN and the other not; NaN equals NaN.
// Throws Failure when the grids differ in size.
GridDifference compare_grids(const SizedGrid& first, const SizedGrid& second, std::size_t keep,
                             double tolerance = 0);

// Greyscale of the grids' size: black where the grids agree, white at the largest difference.
PngImage difference_picture(const SizedGrid& first, const SizedGrid& second, double largest);

}  // namespace gridkit

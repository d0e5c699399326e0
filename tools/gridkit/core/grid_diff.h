// Where and how much two grids differ.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/grid.h"
#include "tools/gridkit/formats/png_codec.h"

namespace gridkit {

struct DifferingCell {
  std::int32_t column;
  std::int32_t row;
  std::int16_t first;
  std::int16_t second;
};

struct GridDifference {
  std::int64_t differing_cells = 0;
  std::int32_t largest = 0;    // the largest absolute difference, 0 when the grids are equal
  DifferingCell largest_at{};  // the first cell, in row order, with the largest difference
  std::vector<DifferingCell> first_cells;  // up to `keep` differing cells, in row order
};

GridDifference compare_grids(const Grid& first, const Grid& second, std::size_t keep);

// 1024 x 1024 greyscale: black where the grids agree, white at the largest difference.
PngImage difference_picture(const Grid& first, const Grid& second, std::int32_t largest);

}  // namespace gridkit

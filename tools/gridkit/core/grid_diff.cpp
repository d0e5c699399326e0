#include "tools/gridkit/core/grid_diff.h"

#include <cstdlib>

#include "tools/gridkit/core/colormap.h"

namespace gridkit {

using gridsmooth::GRID_CELLS;
using gridsmooth::GRID_SIDE;

namespace {

std::int32_t distance(const Grid& first, const Grid& second, std::int32_t cell) {
  return std::abs(std::int32_t{first.cells[cell]} - second.cells[cell]);
}

}  // namespace

GridDifference compare_grids(const Grid& first, const Grid& second, std::size_t keep) {
  GridDifference difference;
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    const std::int32_t apart = distance(first, second, cell);
    if (apart == 0) continue;
    const DifferingCell here{cell % GRID_SIDE, cell / GRID_SIDE, first.cells[cell],
                             second.cells[cell]};
    ++difference.differing_cells;
    if (difference.first_cells.size() < keep) difference.first_cells.push_back(here);
    if (apart > difference.largest) {
      difference.largest = apart;
      difference.largest_at = here;
    }
  }
  return difference;
}

PngImage difference_picture(const Grid& first, const Grid& second, std::int32_t largest) {
  PngImage image{GRID_SIDE, GRID_SIDE, 8, PngColour::grey, Bytes(GRID_CELLS)};
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    // Equal grids give a black picture, not the mid-grey of a one-value stretch.
    image.pixels[cell] =
        largest == 0 ? 0 : stretched_level(distance(first, second, cell), 0, largest);
  }
  return image;
}

}  // namespace gridkit

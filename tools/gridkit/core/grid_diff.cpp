/*
 * Walks two grids of one size cell by cell in row order, counting the cells that differ and noting
 * the first few and the largest difference. That largest difference then sets the scale of a
 * greyscale picture of the same pair, so the comparison has to run first.
 */
#include "tools/gridkit/core/grid_diff.h"

#include <cstdlib>
#include <string>

#include "tools/gridkit/core/colormap.h"

namespace gridkit {

namespace {

std::int32_t distance(const SizedGrid& first, const SizedGrid& second, std::size_t cell) {
  return std::abs(first.whole_value(cell) - second.whole_value(cell));
}

std::string size_text(const SizedGrid& grid) {
  return std::to_string(grid.width()) + " x " + std::to_string(grid.height());
}

}  // namespace

GridDifference compare_grids(const SizedGrid& first, const SizedGrid& second, std::size_t keep) {
  // Checked first, because one cell index is used for both grids.
  if (first.size() != second.size()) {
    throw Failure("the grids differ in size: " + size_text(first) + " and " + size_text(second));
  }
  refuse_float_samples(first, "diff");
  refuse_float_samples(second, "diff");
  GridDifference difference;
  const std::size_t cells = first.size().cells();
  const auto width = static_cast<std::size_t>(first.width());
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const std::int32_t apart = distance(first, second, cell);
    if (apart == 0) continue;
    // In a grid 10 wide, cell 23 is column 3 of row 2.
    const DifferingCell here{static_cast<std::int32_t>(cell % width),
                             static_cast<std::int32_t>(cell / width), first.whole_value(cell),
                             second.whole_value(cell)};
    ++difference.differing_cells;
    // `keep` limits this list alone; the count and the largest go on to the last cell.
    if (difference.first_cells.size() < keep) difference.first_cells.push_back(here);
    if (apart > difference.largest) {
      difference.largest = apart;
      difference.largest_at = here;
    }
  }
  return difference;
}

// Takes its size from `first` without comparing the two, so pass a pair compare_grids has
// accepted, with its `largest`: at 10, a difference of 5 gives 128 and 10 gives 255.
PngImage difference_picture(const SizedGrid& first, const SizedGrid& second, std::int32_t largest) {
  const std::size_t cells = first.size().cells();
  PngImage image{static_cast<std::uint32_t>(first.width()),
                 static_cast<std::uint32_t>(first.height()),
                 8,
                 PngColour::grey,
                 Bytes(cells),
                 {}};
  for (std::size_t cell = 0; cell < cells; ++cell) {
    // Equal grids give a black picture, not the mid-grey of a one-value stretch.
    image.pixels[cell] =
        largest == 0 ? 0 : stretched_level(distance(first, second, cell), 0, largest);
  }
  return image;
}

}  // namespace gridkit

#include "tools/gridkit/core/grid_diff.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace gridkit {

namespace {

double distance(const SizedGrid& first, const SizedGrid& second, std::size_t cell) {
  const double a = first.value(cell);
  const double b = second.value(cell);
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<double>::infinity();
  }
  if (a == b) return 0;  // equal infinities too
  return std::abs(a - b);
}

// 0 .. 255 over 0 .. largest, rounded; an infinite distance is white.
std::uint8_t level_of(double apart, double largest) {
  if (largest == 0) return 0;  // equal grids give black, not the mid-grey of a one-value stretch
  if (std::isinf(largest)) return std::isinf(apart) ? 255 : 0;
  return static_cast<std::uint8_t>(std::lround(std::min(apart, largest) * 255 / largest));
}

std::string size_text(const SizedGrid& grid) {
  return std::to_string(grid.width()) + " x " + std::to_string(grid.height());
}

}  // namespace

GridDifference compare_grids(const SizedGrid& first, const SizedGrid& second, std::size_t keep,
                             double tolerance) {
  if (first.size() != second.size()) {
    throw Failure("the grids differ in size: " + size_text(first) + " and " + size_text(second));
  }
  GridDifference difference;
  const std::size_t cells = first.size().cells();
  const auto width = static_cast<std::size_t>(first.width());
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const double apart = distance(first, second, cell);
    if (apart <= tolerance) continue;
    const DifferingCell here{static_cast<std::int32_t>(cell % width),
                             static_cast<std::int32_t>(cell / width), first.value(cell),
                             second.value(cell)};
    ++difference.differing_cells;
    if (difference.first_cells.size() < keep) difference.first_cells.push_back(here);
    if (apart > difference.largest) {
      difference.largest = apart;
      difference.largest_at = here;
    }
  }
  return difference;
}

PngImage difference_picture(const SizedGrid& first, const SizedGrid& second, double largest) {
  const std::size_t cells = first.size().cells();
  PngImage image{static_cast<std::uint32_t>(first.width()),
                 static_cast<std::uint32_t>(first.height()),
                 8,
                 PngColour::grey,
                 Bytes(cells),
                 {}};
  for (std::size_t cell = 0; cell < cells; ++cell) {
    image.pixels[cell] = level_of(distance(first, second, cell), largest);
  }
  return image;
}

}  // namespace gridkit

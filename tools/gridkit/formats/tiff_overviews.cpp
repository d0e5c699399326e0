/*
 * Shrinks a grid to half its size by averaging; the size it gives matches the next one in
 * cog_levels.
 */
#include "tools/gridkit/formats/tiff_overviews.h"

#include <algorithm>
#include <cmath>

namespace gridkit {

namespace {

bool is_nodata(double value, std::optional<double> nodata) {
  // NaN equals nothing, itself included, so a nodata of NaN needs its own test.
  return nodata && (std::isnan(*nodata) ? std::isnan(value) : value == *nodata);
}

}  // namespace

SizedGrid halved(const SizedGrid& grid, std::optional<double> nodata) {
  const GridSize size{(grid.width() + 1) / 2, (grid.height() + 1) / 2};
  SizedGrid half(size, grid.type());
  const bool integer = sample_type_row(grid.type()).is_integer;
  for (std::int32_t row = 0; row < size.height; ++row) {
    for (std::int32_t column = 0; column < size.width; ++column) {
      double sum = 0;
      int count = 0;
      for (std::int32_t y = 2 * row; y < std::min(2 * row + 2, grid.height()); ++y) {
        for (std::int32_t x = 2 * column; x < std::min(2 * column + 2, grid.width()); ++x) {
          const double value = grid.value(std::size_t(y) * std::size_t(grid.width()) + x);
          if (is_nodata(value, nodata)) continue;
          sum += value;
          ++count;
        }
      }
      // A count of 0 means that nodata was given: at least one source cell lies under each new
      // cell, and without a nodata value none is skipped.
      const double mean = count == 0 ? *nodata : sum / count;
      half.set_value(std::size_t(row) * std::size_t(size.width) + column,
                     integer ? std::round(mean) : mean);
    }
  }
  return half;
}

}  // namespace gridkit

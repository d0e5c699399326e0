#include "tools/gridkit/core/grid_stats.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gridkit {

using gridsmooth::GRID_CELLS;

namespace {

// Bin i starts at the i-th of `bins` equal steps over the values, rounded up, so every bin
// holds one value or more and there are exactly `bins` of them.
std::vector<HistogramBin> histogram(const gridsmooth::Grid& grid, std::int32_t minimum,
                                    std::int32_t maximum, std::int32_t bins) {
  const std::int64_t values = std::int64_t{maximum} - minimum + 1;
  const std::int64_t count = std::min<std::int64_t>(bins, values);
  if (count <= 0) return {};
  const auto start = [&](std::int64_t bin) {
    return static_cast<std::int32_t>(minimum + (bin * values + count - 1) / count);
  };
  std::vector<HistogramBin> result;
  for (std::int64_t bin = 0; bin < count; ++bin) {
    result.push_back({start(bin), start(bin + 1) - 1, 0});
  }
  for (const std::int16_t sample : grid.cells) {
    ++result[static_cast<std::size_t>((sample - minimum) * count / values)].count;
  }
  return result;
}

}  // namespace

GridStats grid_stats(const gridsmooth::Grid& grid, std::int32_t bins) {
  const auto [lowest, highest] = std::minmax_element(std::begin(grid.cells), std::end(grid.cells));
  std::int64_t sum = 0;
  for (const std::int16_t sample : grid.cells) sum += sample;
  const double mean = static_cast<double>(sum) / GRID_CELLS;
  double squares = 0;
  for (const std::int16_t sample : grid.cells) squares += (sample - mean) * (sample - mean);
  return {*lowest, *highest, mean, std::sqrt(squares / GRID_CELLS),
          histogram(grid, *lowest, *highest, bins)};
}

}  // namespace gridkit

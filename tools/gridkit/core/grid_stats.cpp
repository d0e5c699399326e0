#include "tools/gridkit/core/grid_stats.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gridkit {

using gridsmooth::GRID_CELLS;

namespace {

std::vector<HistogramBin> histogram(const gridsmooth::Grid& grid, std::int32_t minimum,
                                    std::int32_t maximum, std::int32_t bins) {
  if (bins <= 0) return {};
  const std::int32_t values = maximum - minimum + 1;
  const std::int32_t width = (values + bins - 1) / bins;
  std::vector<HistogramBin> result;
  for (std::int32_t low = minimum; low <= maximum; low += width) {
    result.push_back({low, std::min(low + width - 1, maximum), 0});
  }
  for (const std::int16_t sample : grid.cells) ++result[(sample - minimum) / width].count;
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

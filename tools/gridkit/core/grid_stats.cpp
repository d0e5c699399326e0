#include "tools/gridkit/core/grid_stats.h"

#include <algorithm>
#include <cmath>

namespace gridkit {

namespace {

// Bin i starts at the i-th of `bins` equal steps over the values, rounded up, so every bin
// holds one value or more and there are exactly `bins` of them.
std::vector<HistogramBin> histogram(const std::vector<std::int32_t>& values, std::int32_t minimum,
                                    std::int32_t maximum, std::int32_t bins) {
  const std::int64_t span = std::int64_t{maximum} - minimum + 1;
  const std::int64_t count = std::min<std::int64_t>(bins, span);
  if (count <= 0) return {};
  const auto start = [&](std::int64_t bin) {
    return static_cast<std::int32_t>(minimum + (bin * span + count - 1) / count);
  };
  std::vector<HistogramBin> result;
  for (std::int64_t bin = 0; bin < count; ++bin) {
    result.push_back({start(bin), start(bin + 1) - 1, 0});
  }
  for (const std::int32_t value : values) {
    ++result[static_cast<std::size_t>((value - minimum) * count / span)].count;
  }
  return result;
}

}  // namespace

GridStats grid_stats(const SizedGrid& grid, std::int32_t bins, std::optional<double> nodata) {
  refuse_float_samples(grid, "stats");
  std::vector<std::int32_t> values;
  values.reserve(grid.size().cells());
  for (std::size_t cell = 0; cell < grid.size().cells(); ++cell) {
    if (grid.whole_value(cell) != nodata) values.push_back(grid.whole_value(cell));
  }
  GridStats stats;
  stats.data_cells = static_cast<std::int64_t>(values.size());
  stats.nodata_cells = static_cast<std::int64_t>(grid.size().cells() - values.size());
  if (values.empty()) return stats;
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  std::int64_t sum = 0;
  for (const std::int32_t value : values) sum += value;
  const auto count = static_cast<double>(values.size());
  stats.mean = static_cast<double>(sum) / count;
  double squares = 0;
  for (const std::int32_t value : values) squares += (value - stats.mean) * (value - stats.mean);
  stats.minimum = *lowest;
  stats.maximum = *highest;
  stats.standard_deviation = std::sqrt(squares / count);
  stats.histogram = histogram(values, *lowest, *highest, bins);
  return stats;
}

}  // namespace gridkit

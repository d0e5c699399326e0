#include "tools/gridkit/core/grid_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace gridkit {

namespace {

// Bin i starts at the i-th of `bins` equal steps over the values, rounded up, so every bin
// holds one value or more and there are exactly `bins` of them.
std::vector<HistogramBin> whole_histogram(const std::vector<double>& values, double minimum,
                                          double maximum, std::int32_t bins) {
  const auto low = static_cast<std::int64_t>(minimum);
  const std::int64_t span = static_cast<std::int64_t>(maximum) - low + 1;
  const std::int64_t count = std::min<std::int64_t>(bins, span);
  if (count <= 0) return {};
  const auto start = [&](std::int64_t bin) { return low + (bin * span + count - 1) / count; };
  std::vector<HistogramBin> result;
  for (std::int64_t bin = 0; bin < count; ++bin) {
    result.push_back({static_cast<double>(start(bin)), static_cast<double>(start(bin + 1) - 1), 0});
  }
  for (const double value : values) {
    ++result[static_cast<std::size_t>((static_cast<std::int64_t>(value) - low) * count / span)]
          .count;
  }
  return result;
}

// `bins` bins of equal width over the values; one when they are all alike.
std::vector<HistogramBin> float_histogram(const std::vector<double>& values, double minimum,
                                          double maximum, std::int32_t bins) {
  if (bins <= 0) return {};
  const std::int32_t count = minimum == maximum ? 1 : bins;
  const double width = (maximum - minimum) / count;
  std::vector<HistogramBin> result;
  for (std::int32_t bin = 0; bin < count; ++bin) {
    // Edges as float32 values, as the samples are.
    const auto edge = [&](std::int32_t at) {
      return at == count ? maximum : static_cast<double>(static_cast<float>(minimum + at * width));
    };
    result.push_back({edge(bin), edge(bin + 1), 0});
  }
  for (const double value : values) {
    const std::int64_t bin =
        count == 1 ? 0
                   : std::min<std::int64_t>(count - 1,
                                            static_cast<std::int64_t>((value - minimum) / width));
    ++result[static_cast<std::size_t>(bin)].count;
  }
  return result;
}

bool has_data(double value, std::optional<double> nodata) {
  if (!std::isfinite(value)) return false;
  return !nodata || value != *nodata;
}

}  // namespace

GridStats grid_stats(const SizedGrid& grid, std::int32_t bins, std::optional<double> nodata) {
  std::vector<double> values;
  values.reserve(grid.cells());
  for (std::size_t cell = 0; cell < grid.cells(); ++cell) {
    const double value = grid.value(cell);
    if (has_data(value, nodata)) values.push_back(value);
  }
  GridStats stats;
  stats.data_cells = static_cast<std::int64_t>(values.size());
  stats.nodata_cells = static_cast<std::int64_t>(grid.cells() - values.size());
  if (values.empty()) return stats;
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  double sum = 0;
  for (const double value : values) sum += value;
  const auto count = static_cast<double>(values.size());
  stats.mean = sum / count;
  double squares = 0;
  for (const double value : values) squares += (value - stats.mean) * (value - stats.mean);
  stats.minimum = *lowest;
  stats.maximum = *highest;
  stats.standard_deviation = std::sqrt(squares / count);
  stats.histogram = sample_type_row(grid.type()).is_integer
                        ? whole_histogram(values, *lowest, *highest, bins)
                        : float_histogram(values, *lowest, *highest, bins);
  return stats;
}

}  // namespace gridkit

/*
 * Gathers the statistics of a grid fed in as blocks of rows. Integer samples are tallied by value
 * and their figures worked out from the tally at the end, so one read is enough. Float samples
 * keep a running sum and extremes instead; their deviation and histogram need the mean and range
 * first, and so a second read of the same rows. Call add for all rows, then add_again for all of
 * them if needs_second_read says so, then result.
 */
#include "tools/gridkit/core/grid_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace gridkit {

namespace {

bool has_data(double value, std::optional<double> nodata) {
  // NaN and the infinities count as nodata whatever `nodata` is. A `nodata` of NaN rules out
  // nothing more, as every finite value differs from it.
  if (!std::isfinite(value)) return false;
  return !nodata || value != *nodata;
}

// Bin i starts at the i-th of `bins` equal steps over the values, rounded up, so every bin
// holds one value or more and there are exactly `bins` of them. `counts` from `lowest`.
std::vector<HistogramBin> whole_histogram(const std::vector<std::int64_t>& counts,
                                          std::int64_t lowest, double minimum, double maximum,
                                          std::int32_t bins) {
  const auto low = static_cast<std::int64_t>(minimum);
  const std::int64_t span = static_cast<std::int64_t>(maximum) - low + 1;
  const std::int64_t count = std::min<std::int64_t>(bins, span);
  if (count <= 0) return {};
  // Values 0 to 9 in 4 bins start at 0, 3, 5 and 8; start(4) is 10, which ends the last bin at 9.
  const auto start = [&](std::int64_t bin) { return low + (bin * span + count - 1) / count; };
  std::vector<HistogramBin> result;
  for (std::int64_t bin = 0; bin < count; ++bin) {
    result.push_back({static_cast<double>(start(bin)), static_cast<double>(start(bin + 1) - 1), 0});
  }
  for (std::int64_t value = low; value < low + span; ++value) {
    // The inverse of `start`: among values 0 to 9 in 4 bins, 7 goes to 7 * 4 / 10 = 2, the bin
    // from 5 to 7.
    result[static_cast<std::size_t>((value - low) * count / span)].count +=
        counts[static_cast<std::size_t>(value - lowest)];
  }
  return result;
}

// `bins` bins of equal width over the values; one when they are all alike. Their counts come
// with the second read.
std::vector<HistogramBin> float_bins(double minimum, double maximum, std::int32_t bins) {
  if (bins <= 0) return {};
  // Equal extremes would give bins of width 0, which float_bin could not divide by; it answers 0
  // for a single bin before dividing.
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
  return result;
}

std::size_t float_bin(double value, double minimum, double maximum, std::size_t count) {
  if (count == 1) return 0;
  const double width = (maximum - minimum) / static_cast<double>(count);
  // The maximum lands one past the end and is pulled back: 10 in 0 .. 10 with 4 bins gives 10 /
  // 2.5 = 4, so bin 3.
  return std::min(count - 1, static_cast<std::size_t>((value - minimum) / width));
}

// The figures of whole numbers from the count of each value (`counts` from `lowest`): exact
// sums, as a grid of at most 2^30 samples of at most 2^16 sums below 2^47.
void whole_figures(GridStats& stats, const std::vector<std::int64_t>& counts, std::int64_t lowest,
                   std::int32_t bins) {
  // Needs at least one counted cell, or both searches would run off the counts; result() sees to
  // that by returning early without data.
  const auto first = std::find_if(counts.begin(), counts.end(), [](auto n) { return n > 0; });
  const auto last = std::find_if(counts.rbegin(), counts.rend(), [](auto n) { return n > 0; });
  stats.minimum = static_cast<double>((first - counts.begin()) + lowest);
  stats.maximum = static_cast<double>((counts.rend() - last - 1) + lowest);
  std::int64_t sum = 0;
  for (std::size_t at = 0; at < counts.size(); ++at) {
    sum += counts[at] * (static_cast<std::int64_t>(at) + lowest);
  }
  const auto cells = static_cast<double>(stats.data_cells);
  stats.mean = static_cast<double>(sum) / cells;
  double squares = 0;
  for (std::size_t at = 0; at < counts.size(); ++at) {
    const double difference =
        static_cast<double>(static_cast<std::int64_t>(at) + lowest) - stats.mean;
    squares += static_cast<double>(counts[at]) * difference * difference;
  }
  // Divided by the number of cells, not one less: 2 and 4 give a deviation of 1.
  stats.standard_deviation = std::sqrt(squares / cells);
  stats.histogram = whole_histogram(counts, lowest, stats.minimum, stats.maximum, bins);
}

}  // namespace

StatsCounter::StatsCounter(SampleType type, std::int32_t bins, std::optional<double> nodata)
    : type_(type), bins_(bins), nodata_(nodata) {
  const SampleTypeRow& row = sample_type_row(type);
  // One count for each value the type can hold, 65536 for int16. Left empty for other types, and
  // that emptiness is what the other methods test to tell the two kinds apart.
  if (row.is_integer) counts_.assign(std::size_t(row.highest - row.lowest) + 1, 0);
  stats_.minimum = std::numeric_limits<double>::infinity();
  stats_.maximum = -std::numeric_limits<double>::infinity();
}

void StatsCounter::add(const SizedGrid& rows) {
  const auto lowest = static_cast<std::int64_t>(sample_type_row(type_).lowest);
  for (std::size_t cell = 0; cell < rows.cells(); ++cell) {
    const double value = rows.value(cell);
    if (!has_data(value, nodata_)) {
      ++stats_.nodata_cells;
      continue;
    }
    ++stats_.data_cells;
    if (!counts_.empty()) {
      ++counts_[static_cast<std::size_t>(static_cast<std::int64_t>(value) - lowest)];
      continue;
    }
    sum_ += value;
    stats_.minimum = std::min(stats_.minimum, value);
    stats_.maximum = std::max(stats_.maximum, value);
  }
}

// Without data, a second read would divide by 0 and build bins from infinities.
bool StatsCounter::needs_second_read() const { return counts_.empty() && stats_.data_cells > 0; }

void StatsCounter::add_again(const SizedGrid& rows) {
  // Right once add has seen all rows, as neither the sum nor the range may change from here on.
  const double mean = sum_ / static_cast<double>(stats_.data_cells);
  // Made in the first call and filled further by later ones; with no bins asked for it stays empty
  // and is skipped below.
  if (stats_.histogram.empty())
    stats_.histogram = float_bins(stats_.minimum, stats_.maximum, bins_);
  for (std::size_t cell = 0; cell < rows.cells(); ++cell) {
    const double value = rows.value(cell);
    if (!has_data(value, nodata_)) continue;
    squares_ += (value - mean) * (value - mean);
    if (!stats_.histogram.empty()) {
      ++stats_.histogram[float_bin(value, stats_.minimum, stats_.maximum, stats_.histogram.size())]
            .count;
    }
  }
}

GridStats StatsCounter::result() const {
  GridStats stats;
  stats.data_cells = stats_.data_cells;
  stats.nodata_cells = stats_.nodata_cells;
  // Leaves the defaults in place, so the constructor's infinities do not reach the caller and
  // nothing below divides by 0.
  if (stats.data_cells == 0) return stats;
  const auto cells = static_cast<double>(stats.data_cells);
  if (!counts_.empty()) {
    whole_figures(stats, counts_, static_cast<std::int64_t>(sample_type_row(type_).lowest), bins_);
    return stats;
  }
  stats.minimum = stats_.minimum;
  stats.maximum = stats_.maximum;
  stats.mean = sum_ / cells;
  stats.standard_deviation = std::sqrt(squares_ / cells);
  stats.histogram = stats_.histogram;
  return stats;
}

GridStats grid_stats(const SizedGrid& grid, std::int32_t bins, std::optional<double> nodata) {
  StatsCounter counter(grid.type(), bins, nodata);
  counter.add(grid);
  if (counter.needs_second_read()) counter.add_again(grid);
  return counter.result();
}

}  // namespace gridkit

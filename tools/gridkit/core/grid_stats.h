// A grid's summary: range, mean, spread and a histogram, from the whole grid or from its rows a
// band at a time, with the same figures either way.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct HistogramBin {
  double low;   // the smallest value the bin counts
  double high;  // the largest (for floats: below the next bin's low, the last bin's included)
  std::int64_t count;

  bool operator==(const HistogramBin&) const = default;
};

// Of the cells that hold data; when none does, all but the counts are 0 and the histogram empty.
struct GridStats {
  double minimum = 0;
  double maximum = 0;
  double mean = 0;
  double standard_deviation = 0;  // of all the cells (the population), not an estimate from them
  // Min to max: for integer grids widths as equal as whole numbers allow, for float32 equal.
  std::vector<HistogramBin> histogram;
  std::int64_t data_cells = 0;
  std::int64_t nodata_cells = 0;

  bool operator==(const GridStats&) const = default;
};

// The figures of a grid whose rows come in bands, from the top. An integer grid's are counted
// in one read: every value's count is kept, so the sums are exact whatever the bands. A float
// grid's take a second read of the same rows in the same order (the spread about the mean and
// the bins between the minimum and maximum need them first), which sums as the first did.
class StatsCounter {
 public:
  // `bins` bins, or for an integer grid one per value when it spans fewer values. Cells holding
  // `nodata` (NaN: the NaN cells) are counted and left out of the rest; so are a float grid's
  // infinities, which have no place in a mean or a bin.
  StatsCounter(SampleType type, std::int32_t bins, std::optional<double> nodata);

  void add(const SizedGrid& rows);
  bool needs_second_read() const;
  // After the first read, once needs_second_read says so: the same rows again.
  void add_again(const SizedGrid& rows);
  GridStats result() const;

 private:
  SampleType type_;
  std::int32_t bins_;
  std::optional<double> nodata_;
  GridStats stats_;
  double sum_ = 0;
  double squares_ = 0;                // of the differences from the mean, on the second read
  std::vector<std::int64_t> counts_;  // an integer grid's, one a value from its type's lowest
};

GridStats grid_stats(const SizedGrid& grid, std::int32_t bins, std::optional<double> nodata);

}  // namespace gridkit

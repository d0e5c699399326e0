// A grid's summary: range, mean, spread and a histogram.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct HistogramBin {
  std::int32_t low;   // the smallest sample the bin counts
  std::int32_t high;  // the largest
  std::int64_t count;
};

struct GridStats {
  std::int32_t minimum;
  std::int32_t maximum;
  double mean;
  double standard_deviation;  // of the whole grid (the population), not an estimate from it
  std::vector<HistogramBin>
      histogram;  // widths as equal as whole numbers allow, minimum to maximum
};

// `bins` bins, or one per value when the grid spans fewer values.
GridStats grid_stats(const SizedGrid& grid, std::int32_t bins);

}  // namespace gridkit

// A grid's summary: range, mean, spread and a histogram.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct HistogramBin {
  std::int32_t low;   // the smallest sample the bin counts
  std::int32_t high;  // the largest
  std::int64_t count;
};

// Of the cells that hold data; when none does, all but the counts are 0 and the histogram empty.
struct GridStats {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  double mean = 0;
  double standard_deviation = 0;  // of all the cells (the population), not an estimate from them
  std::vector<HistogramBin> histogram;  // widths as equal as whole numbers allow, min to max
  std::int64_t data_cells = 0;
  std::int64_t nodata_cells = 0;
};

// `bins` bins, or one per value when the grid spans fewer values. Cells holding `nodata` are
// counted and left out of the rest.
GridStats grid_stats(const SizedGrid& grid, std::int32_t bins, std::optional<double> nodata);

}  // namespace gridkit

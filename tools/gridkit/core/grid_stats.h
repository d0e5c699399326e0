// A grid's summary: range, mean, spread and a histogram.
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
};

// `bins` bins, or for an integer grid one per value when it spans fewer values. Cells holding
// `nodata` (NaN: the NaN cells) are counted and left out of the rest; so are a float grid's
// infinities, which have no place in a mean or a bin.
GridStats grid_stats(const SizedGrid& grid, std::int32_t bins, std::optional<double> nodata);

}  // namespace gridkit

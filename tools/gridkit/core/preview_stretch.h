// The stretch of a preview: the 0.5th and 99.5th percentiles of the cells shown, so that a few
// outliers do not wash out the rest, counted from the grids' rows a band at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct SampleRange {
  double low;
  double high;
};

// A cell shown by its value: one of data, and finite (an infinity has no place in a stretch or
// a mean).
bool shows_data(double value, std::optional<double> nodata);

// Whole numbers are counted a value each, in one read. With a float grid among them every value
// is counted by the upper half of its bits, in order, on the first read, and the two values
// wanted are found by the lower half of theirs on a second read of every grid: exact, in
// memory that does not grow with the grids.
class StretchCounter {
 public:
  explicit StretchCounter(bool all_whole_numbers);

  // The next rows of a grid, whose cells of `nodata` and infinities are not shown.
  void add(const SizedGrid& rows, std::optional<double> nodata);
  bool needs_second_read() const { return !whole_; }
  void add_again(const SizedGrid& rows, std::optional<double> nodata);
  // {0, 0} without a cell shown.
  SampleRange range() const;

 private:
  bool whole_;
  std::vector<std::int64_t> counts_;  // of each whole number, or of each upper half of the bits
  std::int64_t total_ = 0;
  std::vector<std::int64_t> low_half_counts_;   // the second read's, in the low rank's half
  std::vector<std::int64_t> high_half_counts_;  // and in the high rank's
};

}  // namespace gridkit

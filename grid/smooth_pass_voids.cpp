/*
 * Remembers for three rows whether each may hold nodata, so that result rows taken in order share
 * their answers. A row not remembered goes to the search, which skips the samples and answers yes
 * for a while after a run of rows with voids.
 */
#include "grid/smooth_pass_voids.h"

namespace gridsmooth {

VoidRows::VoidRows(RowSearch search, const std::byte* source, std::size_t row_bytes,
                   std::int32_t width, std::uint32_t nodata)
    : search_(search), source_(source), row_bytes_(row_bytes), width_(width), nodata_(nodata) {}

bool VoidRows::near(std::int32_t above, std::int32_t middle, std::int32_t below) {
  return holds(above, middle, below) || holds(middle, above, below) || holds(below, above, middle);
}

// A row looked at already, or looked at now in place of one that is neither `keep_a` nor
// `keep_b`.
bool VoidRows::holds(std::int32_t row, std::int32_t keep_a, std::int32_t keep_b) {
  // At most two of the three slots are kept, so one can be replaced: with 4, 5 and 6 remembered,
  // asking for 7 while keeping 5 and 6 replaces 4.
  std::size_t free_slot = 0;
  for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
    if (rows_[slot] == row) return holds_[slot];
    if (rows_[slot] != keep_a && rows_[slot] != keep_b) free_slot = slot;
  }
  rows_[free_slot] = row;
  holds_[free_slot] = search(row);
  return holds_[free_slot];
}

bool VoidRows::search(std::int32_t row) {
  // The count of found rows stays as it is while rows are taken, so after seven of them a single
  // search decides: a void starts seven more, none resets the count to 0.
  if (rows_found_with_voids_ >= ROWS_WITH_VOIDS_BEFORE_TAKING && rows_taken_ < ROWS_TAKEN) {
    ++rows_taken_;
    return true;
  }
  rows_taken_ = 0;
  const bool found = search_(source_ + static_cast<std::size_t>(row) * row_bytes_, width_, nodata_);
  rows_found_with_voids_ = found ? rows_found_with_voids_ + 1 : 0;
  return found;
}

}  // namespace gridsmooth

// The bands of one raster: one or more grids of one size and one sample type, in the file's
// order. One band is the common case, and a lone SizedGrid stands for it; each band is a grid
// of its own for the passes.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

class GridBands {
 public:
  // Not explicit: one band converts to its raster.
  GridBands(SizedGrid band);
  // Throws Failure unless there is a band and every band has the first one's size and type.
  explicit GridBands(std::vector<SizedGrid> bands);

  std::size_t count() const { return bands_.size(); }
  GridSize size() const { return bands_.front().size(); }
  SampleType type() const { return bands_.front().type(); }

  // `index` from 0.
  const SizedGrid& operator[](std::size_t index) const { return bands_[index]; }
  const SizedGrid& first() const { return bands_.front(); }
  std::span<const SizedGrid> all() const { return bands_; }
  auto begin() const { return bands_.begin(); }
  auto end() const { return bands_.end(); }
  // The band at `index`, moved out of the raster, which is left behind.
  SizedGrid taken(std::size_t index) && { return std::move(bands_[index]); }

  // Every band replaced by `change(std::move(band))`, in order; the new bands must agree as
  // the constructor asks.
  template <typename Change>
  void change_each(Change change) {
    std::vector<SizedGrid> changed;
    changed.reserve(bands_.size());
    for (SizedGrid& band : bands_) changed.push_back(change(std::move(band)));
    *this = GridBands(std::move(changed));
  }

  bool operator==(const GridBands&) const = default;

 private:
  std::vector<SizedGrid> bands_;
};

}  // namespace gridkit

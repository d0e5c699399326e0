/*
 * Builds a raster from one grid or a checked list; change_each builds through the same check, so
 * size() and type() can rely on a first band.
 */
#include "tools/gridkit/grid/grid_bands.h"

#include <algorithm>

namespace gridkit {

GridBands::GridBands(SizedGrid band) { bands_.push_back(std::move(band)); }

GridBands::GridBands(std::vector<SizedGrid> bands) : bands_(std::move(bands)) {
  // Must precede the comparison, which reads front().
  if (bands_.empty()) throw Failure("a raster needs a band");
  const bool alike = std::ranges::all_of(bands_, [&](const SizedGrid& band) {
    return band.size() == bands_.front().size() && band.type() == bands_.front().type();
  });
  if (!alike) throw Failure("the bands of a raster must be of one size and sample type");
}

}  // namespace gridkit

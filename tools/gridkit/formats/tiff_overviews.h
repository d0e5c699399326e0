// A cog's overviews: each half as wide and high as the image before it (rounded up), every cell
// the mean of the 2 x 2 cells it covers (fewer at an odd edge): GDAL's average resampling where
// a side is even (at an odd one GDAL weighs parts of cells). Cells of the nodata value are left
// out of the mean; where all are nodata, so is the cell. The mean is taken in double and stored
// rounded to the nearest whole number (halves away from zero) for integers, to the nearest
// float32 for floats.
#pragma once

#include <optional>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

SizedGrid halved(const SizedGrid& grid, std::optional<double> nodata);

}  // namespace gridkit

// How far apart a grid's cells lie on the ground, in metres, from its georeferencing: the relief
// of a DEM is its heights against these distances.
#pragma once

#include <optional>
#include <vector>

#include "tools/gridkit/formats/geotiff_tags.h"
#include "tools/gridkit/grid/grid_size.h"

namespace gridkit {

struct CellSpacing {
  double across;  // metres from a cell to the next in its row
  double down;    // metres from a cell to the one below
};

// One spacing a row: in a geographic system a degree of longitude shrinks toward the poles, so
// each row's is taken at its own latitude (at the middle of the row, on the WGS 84 ellipsoid).
// Projected coordinates are in their stated unit, else in metres. None without a geotransform.
std::optional<std::vector<CellSpacing>> ground_spacing(const GeoTiffTags& tags, GridSize size);

}  // namespace gridkit

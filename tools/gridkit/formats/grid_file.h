// A grid as a file holds it: its samples, and, from a GeoTIFF, where they lie on the earth and
// which value marks a cell without data. The tags travel with the grid to the file written.
#pragma once

#include "tools/gridkit/formats/geotiff_tags.h"
#include "tools/gridkit/grid/raw_layout.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct GridFile {
  SizedGrid grid;
  GeoTiffTags geo;
};

}  // namespace gridkit

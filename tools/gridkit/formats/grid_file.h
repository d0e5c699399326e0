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

// The value that marks a cell without data: the one given on the command line, else the
// GeoTIFF's GDAL_NODATA when the grid's samples can hold it, else none.
inline std::optional<std::int32_t> nodata_of(const GridFile& file,
                                             std::optional<std::int32_t> given) {
  return given ? given : nodata_sample(file.geo, file.grid.type());
}

}  // namespace gridkit

// Where a GeoTIFF's grid lies, read from its tags as GDAL reads them: the geotransform (the
// map position of any cell's corner) and the coordinate system as the GeoKeys state it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/gridkit/formats/geotiff_tags.h"

namespace gridkit {

// GDAL's order: x = [0] + column * [1] + row * [2], y = [3] + column * [4] + row * [5], for the
// top left corner of the cell at (column, row).
using GeoTransform = std::array<double, 6>;

// From one tie point and the pixel scale, or from the transformation matrix; none from several
// tie points (control points, not an affine map) or none at all. A grid whose values are taken
// at the cells' centres (PixelIsPoint) has its corner half a cell up and left of the tie point.
std::optional<GeoTransform> geotransform_of(const GeoTiffTags& tags);

enum class ModelType { projected, geographic, geocentric, other };

// The coordinate system as its GeoKeys name it; every part the file leaves out is empty.
struct StatedProjection {
  ModelType model = ModelType::other;
  bool pixel_is_point = false;
  std::optional<std::int32_t> epsg;  // the projected system's code, else the geographic one's
  std::string citation;              // the system's own name, else its geographic system's
  // Metres in the unit of projected coordinates, degrees in that of geographic ones.
  std::optional<double> unit_size;
  std::string unit_name;  // "metre", "foot", "US survey foot", "degree", ... or a code
};

// None for a file without a GeoKey directory.
std::optional<StatedProjection> stated_projection(const GeoTiffTags& tags);

}  // namespace gridkit

// What places a GeoTIFF's grid on the earth, its nodata value and how its bands are seen: carried
// from a file read to the file written, as the tags held them. gridkit does not interpret the
// georeferencing; a smoothed or converted grid covers the same ground cell for cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grid/smooth_pass.h"
#include "tools/gridkit/formats/gdal_metadata.h"

namespace gridkit {

struct GeoTiffTags {
  std::vector<double> tie_points;       // ModelTiepoint: I, J, K, X, Y, Z per point
  std::vector<double> pixel_scale;      // ModelPixelScale: X, Y, Z
  std::vector<double> transformation;   // ModelTransformation: a 4 x 4 matrix, row by row
  std::vector<std::uint16_t> geo_keys;  // GeoKeyDirectory
  std::vector<double> geo_doubles;      // GeoDoubleParams
  std::string geo_ascii;                // GeoAsciiParams, '|'-separated
  std::optional<std::string> nodata;    // GDAL_NODATA: the value as decimal text
  // The first three bands are red, green and blue (Photometric RGB), else every band is grey.
  bool rgb = false;
  // ExtraSamples: what each band past the colour ones is (0 data, 1 or 2 alpha).
  std::vector<std::uint16_t> extra_samples;
  std::vector<MetadataItem> metadata;  // GDAL_METADATA: the raster's and each band's

  bool operator==(const GeoTiffTags&) const = default;
};

// The nodata value as a sample of `type`: for an integer type, if the tag holds a whole number
// in its range (a value no sample can hold, such as "nan" or 1e9, marks no cell); for float32,
// any number the tag holds, "nan" among them.
std::optional<double> nodata_sample(const GeoTiffTags& tags, gridsmooth::SampleType type);

}  // namespace gridkit

// A grid as a file holds it: its bands of samples, and, from a GeoTIFF, where they lie on the
// earth and which value marks a cell without data. The tags travel with the grid to the file
// written.
#pragma once

#include <optional>

#include "tools/gridkit/formats/geotiff_tags.h"
#include "tools/gridkit/formats/tiff_layout.h"
#include "tools/gridkit/grid/grid_bands.h"
#include "tools/gridkit/grid/raw_layout.h"

namespace gridkit {

struct GridFile {
  GridFile(GridBands bands, GeoTiffTags geo = {}, std::optional<TiffLayout> tiff_layout = {})
      : bands(std::move(bands)), geo(std::move(geo)), tiff_layout(tiff_layout) {}

  GridBands bands;
  GeoTiffTags geo;
  // A TIFF's tiling and compression: the input's as read, which a TIFF written keeps.
  std::optional<TiffLayout> tiff_layout;
};

// The file with its band `band` (from 1, as GDAL counts) alone; throws FormatRefusal when it has
// no such band.
GridFile band_of(GridFile file, std::int32_t band);

// The value that marks a cell without data: the one given on the command line, else the
// GeoTIFF's GDAL_NODATA when the grid's samples can hold it, else NaN for a float grid (GDAL's
// convention), else none.
std::optional<double> nodata_of(const GridFile& file, std::optional<double> given);
// The same for a grid of `type` with the tags `geo`.
std::optional<double> nodata_of(SampleType type, const GeoTiffTags& geo,
                                std::optional<double> given);

// Whether `value` marks cells of `type`: NaN or any number float32 holds, a whole number in an
// integer type's range.
bool holds_nodata(SampleType type, double value);

// The tags of a smoothed grid: a nodata value given for the input marks the same cells in a
// GeoTIFF output (it becomes the tags' GDAL_NODATA), and GDAL's statistics of its bands, which
// no longer hold, are left out.
void mark_smoothed(GeoTiffTags& geo, std::optional<double> given);

}  // namespace gridkit

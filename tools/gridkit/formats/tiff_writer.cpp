
#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_memory.h"

namespace gridkit {

namespace {

// Strips of about this many bytes: small enough to decode a part of a grid alone, large enough
// that deflate finds the repeats in terrain.
constexpr std::size_t STRIP_BYTES = 256 * 1024;

std::uint32_t rows_per_strip(const SizedGrid& grid) {
  const std::size_t row_bytes = std::size_t(grid.width()) * sample_bytes(grid.type());
  return static_cast<std::uint32_t>(
      std::clamp<std::size_t>(STRIP_BYTES / row_bytes, 1, std::size_t(grid.height())));
}

// Bands in planes of their own, each as one band alone would be stored; red, green and blue
// stay so when there are three of them, and every other band says what it is.
void set_band_fields(TIFF* tiff, std::size_t count, const GeoTiffTags& geo) {
  const bool rgb = geo.rgb && count >= 3;
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(count));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
               count == 1 ? PLANARCONFIG_CONTIG : PLANARCONFIG_SEPARATE);
  const std::size_t extras = count - (rgb ? 3 : 1);
  if (extras == 0) return;
  std::vector<std::uint16_t> kinds = geo.extra_samples;
  if (kinds.size() != extras) kinds.assign(extras, EXTRASAMPLE_UNSPECIFIED);
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(extras), kinds.data());
}

void set_image_fields(TIFF* tiff, const SizedGrid& grid, TiffCompression compression) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(grid.width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(grid.height()));
  const SampleTypeRow& type = sample_type_row(grid.type());
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, type.tiff_bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, type.tiff_format);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows_per_strip(grid));
  if (compression == TiffCompression::deflate) {
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Floats compress after the floating-point predictor, integers after the horizontal one.
    TIFFSetField(tiff, TIFFTAG_PREDICTOR,
                 type.is_integer ? PREDICTOR_HORIZONTAL : PREDICTOR_FLOATINGPOINT);
    // The fastest level: on terrain after the predictor it compresses about as well as the
    // default, in half the time.
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
  } else {
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  }
}

template <typename Value>
void set_array_tag(TIFF* tiff, ttag_t tag, const std::vector<Value>& values) {
  if (!values.empty()) TIFFSetField(tiff, tag, static_cast<int>(values.size()), values.data());
}

void set_text_tag(TIFF* tiff, ttag_t tag, const std::string& text) {
  if (!text.empty()) TIFFSetField(tiff, tag, text.c_str());
}

void set_geotiff_fields(TIFF* tiff, const GeoTiffTags& geo) {
  set_array_tag(tiff, GEOTIFF_TIE_POINTS, geo.tie_points);
  set_array_tag(tiff, GEOTIFF_PIXEL_SCALE, geo.pixel_scale);
  set_array_tag(tiff, GEOTIFF_TRANSFORMATION, geo.transformation);
  set_array_tag(tiff, GEOTIFF_KEY_DIRECTORY, geo.geo_keys);
  set_array_tag(tiff, GEOTIFF_DOUBLE_PARAMS, geo.geo_doubles);
  set_text_tag(tiff, GEOTIFF_ASCII_PARAMS, geo.geo_ascii);
  if (geo.nodata) set_text_tag(tiff, TIFFTAG_GDAL_NODATA, *geo.nodata);
  set_text_tag(tiff, TIFFTAG_GDAL_METADATA, gdal_metadata_text(geo.metadata));
}

// Each strip goes through a copy of its own: libtiff's encoders may work on the buffer they
// are given, and the grid is not theirs to change.
bool write_strips(TIFF* tiff, const SizedGrid& grid, std::uint16_t plane) {
  const std::uint32_t rows = rows_per_strip(grid);
  const std::size_t row_bytes = std::size_t(grid.width()) * sample_bytes(grid.type());
  Bytes strip(rows * row_bytes);
  const auto height = static_cast<std::uint32_t>(grid.height());
  for (std::uint32_t row = 0; row < height; row += rows) {
    const std::size_t bytes = std::min(rows, height - row) * row_bytes;
    std::copy_n(grid.bytes().begin() + row * row_bytes, bytes, strip.begin());
    if (TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, row, plane), strip.data(),
                              static_cast<tmsize_t>(bytes)) < 0) {
      return false;  // the error is kept, and `finish` reports it
    }
  }
  return true;
}

}  // namespace

Bytes write_tiff(const GridBands& bands, const GeoTiffTags& geo, TiffCompression compression) {
  TiffMemory memory = TiffMemory::writing();
  set_image_fields(memory.tiff(), bands.first(), compression);
  set_band_fields(memory.tiff(), bands.count(), geo);
  set_geotiff_fields(memory.tiff(), geo);
  for (std::size_t band = 0; band < bands.count(); ++band) {
    if (!write_strips(memory.tiff(), bands[band], static_cast<std::uint16_t>(band))) break;
  }
  return memory.finish();
}

}  // namespace gridkit

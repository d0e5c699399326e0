/*
 * Turns a layout, a sample type and georeferencing into tags of the current TIFF directory, and
 * reads a layout back from an open file. The tags must be set before pixels are written, since
 * libtiff sizes and numbers its blocks from them. Reading back replaces a compression or tile size
 * that gridkit does not use with its default.
 */
#include "tools/gridkit/formats/tiff_fields.h"

#include <string>
#include <vector>

namespace gridkit {

namespace {

template <typename Value>
void set_array_tag(TIFF* tiff, ttag_t tag, const std::vector<Value>& values) {
  // These tags are registered as variable in length with their count passed, so libtiff's variadic
  // call expects an int and then the pointer. An empty array leaves the tag out.
  if (!values.empty()) TIFFSetField(tiff, tag, static_cast<int>(values.size()), values.data());
}

void set_text_tag(TIFF* tiff, ttag_t tag, const std::string& text) {
  if (!text.empty()) TIFFSetField(tiff, tag, text.c_str());
}

void set_compression_fields(TIFF* tiff, const TiffLayout& layout, SampleType type) {
  // The compression comes first: libtiff knows the predictor and level tags only once the codec
  // they belong to is chosen.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, tiff_compression_code(layout.compression));
  if (layout.compression == TiffCompression::none) return;
  TIFFSetField(tiff, TIFFTAG_PREDICTOR, tiff_predictor(layout.compression, type));
  set_codec_level(tiff, layout);
}

// Whether another image follows the current one and is a reduced one, as overviews are.
bool has_overviews(TIFF* tiff) {
  const tdir_t current = TIFFCurrentDirectory(tiff);
  bool reduced = false;
  if (TIFFReadDirectory(tiff) == 1) {
    std::uint32_t kind = 0;
    // An image without this tag reads as 0, which is a full image and not an overview.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SUBFILETYPE, &kind);
    reduced = (kind & FILETYPE_REDUCEDIMAGE) != 0;
  }
  // The read above moved libtiff to the next directory; the caller's must be current again for
  // whatever it reads next.
  TIFFSetDirectory(tiff, current);
  return reduced;
}

TiffCompression compression_of(TIFF* tiff) {
  std::uint16_t code = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &code);
  for (const TiffCompression compression : {TiffCompression::none, TiffCompression::deflate,
                                            TiffCompression::lzw, TiffCompression::zstd}) {
    if (tiff_compression_code(compression) == code) return compression;
  }
  // The older of TIFF's two Deflate codes is taken as deflate too; a codec outside the list, such
  // as JPEG, becomes the default compression.
  return code == COMPRESSION_DEFLATE ? TiffCompression::deflate : TiffLayout{}.compression;
}

}  // namespace

// The fastest levels: on terrain after the predictor they compress about as well as the
// defaults, in half the time.
void set_codec_level(TIFF* tiff, const TiffLayout& layout) {
  if (layout.compression == TiffCompression::deflate) TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
  if (layout.compression == TiffCompression::zstd) TIFFSetField(tiff, TIFFTAG_ZSTD_LEVEL, 1);
}

void set_image_fields(TIFF* tiff, GridSize size, SampleType type, const TiffLayout& layout,
                      bool overview) {
  if (overview) TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(size.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(size.height));
  const SampleTypeRow& row = sample_type_row(type);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, row.tiff_bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, row.tiff_format);
  if (layout.organisation == TiffOrganisation::strips) {
    // TiffBlockWriter sizes its strips by the same call. The two must agree, or its blocks would
    // not match the strips libtiff expects.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows_per_strip(size, sample_bytes(type)));
  } else {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(layout.tile.width));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(layout.tile.height));
  }
  set_compression_fields(tiff, layout, type);
}

void set_band_fields(TIFF* tiff, std::size_t count, const GeoTiffTags& geo) {
  const bool rgb = geo.rgb && count >= 3;
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(count));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
               count == 1 ? PLANARCONFIG_CONTIG : PLANARCONFIG_SEPARATE);
  // Four bands leave one extra sample as RGB and three as greyscale. The count must be at least 1,
  // because the subtraction is unsigned.
  const std::size_t extras = count - (rgb ? 3 : 1);
  if (extras == 0) return;
  std::vector<std::uint16_t> kinds = geo.extra_samples;
  // Kinds given for a different number of extras cannot be matched to bands, so the whole list is
  // replaced.
  if (kinds.size() != extras) kinds.assign(extras, EXTRASAMPLE_UNSPECIFIED);
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(extras), kinds.data());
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

TiffLayout layout_of_tiff(TIFF* tiff) {
  TiffLayout layout;
  layout.compression = compression_of(tiff);
  layout.bigtiff = TIFFIsBigTIFF(tiff) != 0;
  if (TIFFIsTiled(tiff) == 0) return layout;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &height);
  // Tiles gridkit would not write itself (not of multiples of 16, or huge) become the default.
  try {
    // The tile is assigned only if parsing returns, so a throw leaves the default in place, and
    // the file still counts as tiled below.
    layout.tile = parse_tile_size(std::to_string(width) + "x" + std::to_string(height));
  } catch (const Failure&) {
  }
  layout.organisation = has_overviews(tiff) ? TiffOrganisation::cog : TiffOrganisation::tiled;
  return layout;
}

}  // namespace gridkit

#include <vector>

#include "tools/gridkit/formats/tiff_blocks.h"
#include "tools/gridkit/formats/tiff_fields.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_memory.h"
#include "tools/gridkit/formats/tiff_overviews.h"

namespace gridkit {

namespace {

// Each band a plane of its own, its blocks after the band before it.
void write_image(TIFF* tiff, const GridBands& bands, const TiffLayout& layout) {
  for (std::size_t band = 0; band < bands.count(); ++band) {
    TiffBlockWriter(tiff, bands.size(), bands.type(), layout, static_cast<std::uint16_t>(band))
        .write_rows(bands[band]);
  }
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

void set_all_image_fields(TIFF* tiff, const GridBands& bands, const GeoTiffTags& geo,
                          const TiffLayout& layout, bool overview) {
  set_image_fields(tiff, bands.size(), bands.type(), layout, overview);
  set_band_fields(tiff, bands.count(), geo);
}

GridBands halved(const GridBands& bands, std::optional<double> nodata) {
  std::vector<SizedGrid> halves;
  for (const SizedGrid& band : bands) halves.push_back(halved(band, nodata));
  return GridBands(std::move(halves));
}

// A Cloud Optimized GeoTIFF: every image's directory first, the grid's then its overviews', with
// their tables of blocks left to fill; then the blocks, the smallest overview's first and the
// grid's last, so that a reader over a network gets the whole structure in its first request
// and a coarse picture before the fine one.
void write_cog(TiffMemory& memory, const GridBands& bands, const GeoTiffTags& geo,
               const TiffLayout& layout, std::optional<double> nodata) {
  std::vector<GridBands> levels{bands};
  while (levels.size() < cog_levels(bands.size(), layout.tile).size()) {
    levels.push_back(halved(levels.back(), nodata));
  }
  TIFF* tiff = memory.tiff();
  for (std::size_t level = 0; level < levels.size(); ++level) {
    set_all_image_fields(tiff, levels[level], geo, layout, level > 0);
    if (level == 0) set_geotiff_fields(tiff, geo);
    if (level > 0 && geo.nodata) TIFFSetField(tiff, TIFFTAG_GDAL_NODATA, geo.nodata->c_str());
    TIFFDeferStrileArrayWriting(tiff);
    TIFFWriteCheck(tiff, 1, "cog");
    TIFFWriteDirectory(tiff);
  }
  for (std::size_t level = levels.size(); level-- > 0;) {
    TIFFSetDirectory(tiff, static_cast<tdir_t>(level));
    write_image(tiff, levels[level], layout);
    TIFFForceStrileArrayWriting(tiff);
  }
}

}  // namespace

Bytes write_tiff(const GridBands& bands, const GeoTiffTags& geo, const TiffLayout& layout,
                 std::optional<double> nodata) {
  const auto count = static_cast<std::int32_t>(bands.count());
  TiffMemory memory = TiffMemory::writing(layout.bigtiff ||
                                          needs_bigtiff(layout, bands.size(), bands.type(), count));
  if (layout.organisation == TiffOrganisation::cog) {
    write_cog(memory, bands, geo, layout, nodata);
  } else {
    set_all_image_fields(memory.tiff(), bands, geo, layout, false);
    set_geotiff_fields(memory.tiff(), geo);
    write_image(memory.tiff(), bands, layout);
  }
  return memory.finish();
}

}  // namespace gridkit

#include <vector>

#include "tools/gridkit/formats/tiff_blocks.h"
#include "tools/gridkit/formats/tiff_fields.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_memory.h"
#include "tools/gridkit/formats/tiff_overviews.h"
#include "tools/gridkit/formats/tiff_rows.h"

namespace gridkit {

namespace {

void set_fields(TIFF* tiff, const GridBands& bands, const GeoTiffTags& geo,
                const TiffLayout& layout, bool overview) {
  set_image_fields(tiff, bands.size(), bands.type(), layout, overview);
  set_band_fields(tiff, bands.count(), geo);
}

void write_blocks(TIFF* tiff, const GridBands& bands, const TiffLayout& layout) {
  TiffBlockWriter writer(tiff, bands.size(), bands.type(), layout, bands.count());
  for (const SizedGrid& band : bands) writer.write_rows(band);
}

// A Cloud Optimized GeoTIFF: every image's directory first, the grid's then its overviews', with
// their tables of blocks left to fill; then the blocks, the smallest overview's first and the
// grid's last, so that a reader over a network gets the whole structure in its first request
// and a coarse picture before the fine one.
void write_cog(TIFF* tiff, const GridBands& bands, const GeoTiffTags& geo, const TiffLayout& layout,
               std::optional<double> nodata) {
  std::vector<GridBands> levels{bands};
  while (levels.size() < cog_levels(bands.size(), layout.tile).size()) {
    GridBands half = levels.back();
    half.change_each([&](SizedGrid band) { return halved(band, nodata); });
    levels.push_back(std::move(half));
  }
  for (std::size_t level = 0; level < levels.size(); ++level) {
    set_fields(tiff, levels[level], geo, layout, level > 0);
    if (level == 0) set_geotiff_fields(tiff, geo);
    if (level > 0 && geo.nodata) TIFFSetField(tiff, TIFFTAG_GDAL_NODATA, geo.nodata->c_str());
    TIFFDeferStrileArrayWriting(tiff);
    TIFFWriteCheck(tiff, 1, "cog");
    TIFFWriteDirectory(tiff);
  }
  for (std::size_t level = levels.size(); level-- > 0;) {
    TIFFSetDirectory(tiff, static_cast<tdir_t>(level));
    set_codec_level(tiff, layout);
    write_blocks(tiff, levels[level], layout);
    TIFFForceStrileArrayWriting(tiff);
  }
}

}  // namespace

Bytes write_tiff(const GridBands& bands, const GeoTiffTags& geo, const TiffLayout& layout,
                 std::optional<double> nodata) {
  if (layout.organisation == TiffOrganisation::cog) {
    const auto count = static_cast<std::int32_t>(bands.count());
    TiffMemory memory = TiffMemory::writing(
        layout.bigtiff || needs_bigtiff(layout, bands.size(), bands.type(), count));
    write_cog(memory.tiff(), bands, geo, layout, nodata);
    return memory.finish();
  }
  // Strips and tiles as a grid streamed writes them, all its rows at once.
  MemoryOutput output;
  const std::unique_ptr<RowSink> sink = create_tiff_rows(
      output, {bands.size(), bands.type(), static_cast<std::int32_t>(bands.count()), geo, layout},
      RawLayout::i16le);
  for (const SizedGrid& band : bands) sink->write_rows(band);
  sink->finish();
  return std::move(output).taken();
}

}  // namespace gridkit

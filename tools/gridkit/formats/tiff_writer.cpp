#include <vector>

#include "tools/gridkit/formats/tiff_blocks.h"
#include "tools/gridkit/formats/tiff_fields.h"
#include "tools/gridkit/formats/tiff_format.h"
#include "tools/gridkit/formats/tiff_memory.h"
#include "tools/gridkit/formats/tiff_overviews.h"

namespace gridkit {

namespace {

void write_image(TIFF* tiff, const SizedGrid& grid, const TiffLayout& layout) {
  TiffBlockWriter(tiff, grid.size(), grid.type(), layout).write_rows(grid);
}

// A Cloud Optimized GeoTIFF: every image's directory first, the grid's then its overviews', with
// their tables of blocks left to fill; then the blocks, the smallest overview's first and the
// grid's last, so that a reader over a network gets the whole structure in its first request
// and a coarse picture before the fine one.
void write_cog(TiffMemory& memory, const SizedGrid& grid, const GeoTiffTags& geo,
               const TiffLayout& layout, std::optional<double> nodata) {
  std::vector<SizedGrid> levels{grid};
  while (levels.size() < cog_levels(grid.size(), layout.tile).size()) {
    levels.push_back(halved(levels.back(), nodata));
  }
  TIFF* tiff = memory.tiff();
  for (std::size_t level = 0; level < levels.size(); ++level) {
    set_image_fields(tiff, levels[level].size(), grid.type(), layout, level > 0);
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

Bytes write_tiff(const SizedGrid& grid, const GeoTiffTags& geo, const TiffLayout& layout,
                 std::optional<double> nodata) {
  TiffMemory memory =
      TiffMemory::writing(layout.bigtiff || needs_bigtiff(layout, grid.size(), grid.type(), 1));
  if (layout.organisation == TiffOrganisation::cog) {
    write_cog(memory, grid, geo, layout, nodata);
  } else {
    set_image_fields(memory.tiff(), grid.size(), grid.type(), layout);
    set_geotiff_fields(memory.tiff(), geo);
    write_image(memory.tiff(), grid, layout);
  }
  return memory.finish();
}

}  // namespace gridkit

// How a TIFF lays out and compresses its grid: in strips or tiles, or as a Cloud Optimized
// GeoTIFF (tiled, with overviews, its directories first); which codec; classic TIFF or BigTIFF.
// A TIFF read tells its own layout, which a TIFF written keeps unless the command line says
// otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/gridkit/grid/grid_size.h"
#include "tools/gridkit/grid/sample_types.h"

namespace gridkit {

enum class TiffOrganisation { strips, tiled, cog };
enum class TiffCompression { none, deflate, lzw, zstd };

struct TiffTileSize {
  std::int32_t width = 256;
  std::int32_t height = 256;
  bool operator==(const TiffTileSize&) const = default;
};

struct TiffLayout {
  TiffOrganisation organisation = TiffOrganisation::strips;
  TiffTileSize tile;  // of tiled and cog
  TiffCompression compression = TiffCompression::deflate;
  bool bigtiff = false;  // forced; a file that may pass 4 GiB is BigTIFF whatever this says
  bool operator==(const TiffLayout&) const = default;
};

// What the command line asks of a TIFF output; each part not given comes from the input.
struct TiffChoice {
  std::optional<TiffOrganisation> organisation;  // --tiff
  std::optional<TiffTileSize> tile;              // --tile
  std::optional<TiffCompression> compression;    // --compress
  bool bigtiff = false;                          // --bigtiff
};

// The layout of a TIFF output: the choice over the input TIFF's own layout (none where the input
// is not a TIFF) over the default (deflate strips). A tiled or cog output without a tile size
// takes the input's tiles, else 256 x 256 (512 x 512 for cog, as GDAL's COG driver has it).
TiffLayout chosen_tiff_layout(const TiffChoice& choice, const std::optional<TiffLayout>& input);

// "WxH", each a multiple of 16 from 16 to 65536 (TIFF's rule for tiles); throws Failure else.
TiffTileSize parse_tile_size(std::string_view text);

// libtiff's codes for the layout's codec, and the predictor that suits the samples: horizontal
// differences for integers, the floating-point predictor for float32, none uncompressed.
std::uint16_t tiff_compression_code(TiffCompression compression);
std::uint16_t tiff_predictor(TiffCompression compression, SampleType type);

// Rows of each strip of a grid of pixels `pixel_bytes` long: strips of about 256 KiB.
std::int32_t rows_per_strip(GridSize size, std::size_t pixel_bytes);

// A cog's images: the grid, then overviews of half its width and height (rounded up) each,
// until one tile holds the last.
std::vector<GridSize> cog_levels(GridSize size, TiffTileSize tile);

// Whether the file could pass what classic TIFF's 32-bit offsets reach: its image data at the
// codec's worst expansion, overviews and the tables of block offsets counted, with room to
// spare. A guess from the samples alone, so it errs towards BigTIFF.
bool needs_bigtiff(const TiffLayout& layout, GridSize size, SampleType type, std::int32_t bands);

}  // namespace gridkit

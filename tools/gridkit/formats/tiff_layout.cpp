/*
 * Settles how a TIFF output is laid out and works out the sizes that follow from it. The choice is
 * laid over the input's layout, and the result gives the codec and predictor codes, the rows of a
 * strip, the sizes of a cog's images and whether 32-bit offsets suffice. The functions share no
 * state, but the file size estimate calls the strip and cog functions, so it follows a change made
 * in either.
 */
#include "tools/gridkit/formats/tiff_layout.h"

#include <tiffio.h>

#include <algorithm>
#include <string>

#include "tools/gridkit/formats/quoted_text.h"

namespace gridkit {

namespace {

constexpr TiffTileSize TILED_DEFAULT{256, 256};
constexpr TiffTileSize COG_DEFAULT{512, 512};
constexpr std::int32_t TILE_STEP = 16;
constexpr std::int32_t LARGEST_TILE_SIDE = 4096;
// Strips of about this many bytes: small enough to decode a part of a grid alone, large enough
// that deflate finds the repeats in terrain.
constexpr std::size_t STRIP_BYTES = 256 * 1024;

// Counts the blocks that cover a length by cutting off the fraction: 1000 over 256 gives 1255 /
// 256 = 4.9, so 4. This holds for whole, positive arguments.
double ceiling_division(double value, double divisor) {
  return static_cast<double>(static_cast<std::uint64_t>((value + divisor - 1) / divisor));
}

// The most the codec makes of a block's bytes: zlib's and zstd's bounds stay under 1 % more;
// LZW writes at most one 12-bit code per byte.
double worst_expansion(TiffCompression compression) {
  switch (compression) {
    case TiffCompression::none: return 1.0;
    case TiffCompression::deflate:
    case TiffCompression::zstd: return 1.01;
    case TiffCompression::lzw: return 1.52;
  }
  return 2.0;
}

}  // namespace

// Asked for a cog, an input in strips gets 512 x 512 tiles, while one tiled at 128 x 128 keeps
// those. BigTIFF can be switched on here but not off: an input that has it passes it on.
TiffLayout chosen_tiff_layout(const TiffChoice& choice, const std::optional<TiffLayout>& input) {
  TiffLayout layout = input.value_or(TiffLayout{});
  if (choice.organisation) {
    const bool was_tiled = input && input->organisation != TiffOrganisation::strips;
    layout.organisation = *choice.organisation;
    if (!was_tiled) {
      layout.tile = layout.organisation == TiffOrganisation::cog ? COG_DEFAULT : TILED_DEFAULT;
    }
  }
  if (choice.tile) {
    layout.tile = *choice.tile;
    // Tiles asked for make a tiled file of a strip one.
    if (layout.organisation == TiffOrganisation::strips && !choice.organisation) {
      layout.organisation = TiffOrganisation::tiled;
    }
  }
  if (choice.compression) layout.compression = *choice.compression;
  layout.bigtiff = choice.bigtiff || (input && input->bigtiff);
  return layout;
}

TiffTileSize parse_tile_size(std::string_view text) {
  const std::size_t x = text.find('x');
  const auto side = [&](std::string_view part) {
    std::int32_t value = 0;
    for (const char digit : part) {
      // The bound is tested before the next digit is taken in, so the value stays within 4096 * 10
      // + 9 and cannot overflow, however long the text. 0 marks a bad side, which also refuses a
      // typed 0, itself a multiple of 16.
      if (digit < '0' || digit > '9' || value > LARGEST_TILE_SIDE) return 0;
      value = value * 10 + (digit - '0');
    }
    return part.empty() || value > LARGEST_TILE_SIDE || value % TILE_STEP != 0 ? 0 : value;
  };
  const TiffTileSize tile = x == std::string_view::npos
                                ? TiffTileSize{0, 0}
                                : TiffTileSize{side(text.substr(0, x)), side(text.substr(x + 1))};
  if (tile.width == 0 || tile.height == 0) {
    throw Failure(quoted_excerpt(text) + " is not WIDTHxHEIGHT of multiples of " +
                  std::to_string(TILE_STEP) + " from " + std::to_string(TILE_STEP) + " to " +
                  std::to_string(LARGEST_TILE_SIDE) + ", such as 256x256");
  }
  return tile;
}

std::uint16_t tiff_compression_code(TiffCompression compression) {
  switch (compression) {
    case TiffCompression::none: return COMPRESSION_NONE;
    case TiffCompression::deflate: return COMPRESSION_ADOBE_DEFLATE;
    case TiffCompression::lzw: return COMPRESSION_LZW;
    case TiffCompression::zstd: return COMPRESSION_ZSTD;
  }
  return COMPRESSION_NONE;
}

std::uint16_t tiff_predictor(TiffCompression compression, SampleType type) {
  if (compression == TiffCompression::none) return PREDICTOR_NONE;
  return sample_type_row(type).is_integer ? PREDICTOR_HORIZONTAL : PREDICTOR_FLOATINGPOINT;
}

// A row of 1000 pixels of 4 bytes takes 4000 bytes, so a strip gets 262144 / 4000 = 65 rows. A row
// longer than the target still gets a strip, and a small grid becomes a single one. Width, height
// and pixel bytes must be at least 1.
std::int32_t rows_per_strip(GridSize size, std::size_t pixel_bytes) {
  const std::size_t row_bytes = std::size_t(size.width) * pixel_bytes;
  return static_cast<std::int32_t>(
      std::clamp<std::size_t>(STRIP_BYTES / row_bytes, 1, std::size_t(size.height)));
}

std::vector<GridSize> cog_levels(GridSize size, TiffTileSize tile) {
  std::vector<GridSize> levels{size};
  // Both sides are halved until both fit: 2000 x 1000 with tiles of 512 gives 1000 x 500, then 500
  // x 250. Rounding up keeps a side of 1 at 1.
  while (levels.back().width > tile.width || levels.back().height > tile.height) {
    const GridSize last = levels.back();
    levels.push_back({(last.width + 1) / 2, (last.height + 1) / 2});
  }
  return levels;
}

bool needs_bigtiff(const TiffLayout& layout, GridSize size, SampleType type, std::int32_t bands) {
  // Directories, GeoTIFF keys and text: far less than this.
  constexpr double TAGS = 1 << 20;
  constexpr double PER_BLOCK = 8 + 64;  // its offset and length, and a codec's own framing
  constexpr double CLASSIC_REACH = 4294967295.0;
  const std::size_t pixel = sample_bytes(type) * std::size_t(bands);
  const bool tiled = layout.organisation != TiffOrganisation::strips;
  const std::vector<GridSize> levels = layout.organisation == TiffOrganisation::cog
                                           ? cog_levels(size, layout.tile)
                                           : std::vector<GridSize>{size};
  // Summed in double, so a huge grid cannot wrap round to a small total. One band of 4-byte
  // samples, 32000 x 33500, comes to about 4.290e9 bytes uncompressed and stays classic; deflate's
  // 1.01 lifts it to about 4.333e9, which asks for BigTIFF.
  double file = TAGS;
  for (const GridSize level : levels) {
    // A tile is stored whole, overhang and all; a strip holds its rows alone.
    const double block_width = tiled ? layout.tile.width : level.width;
    const double block_height = tiled ? layout.tile.height : rows_per_strip(level, pixel);
    const double blocks =
        ceiling_division(level.width, block_width) * ceiling_division(level.height, block_height);
    file +=
        blocks * (block_width * block_height * double(pixel) * worst_expansion(layout.compression) +
                  PER_BLOCK);
  }
  return file > CLASSIC_REACH;
}

}  // namespace gridkit

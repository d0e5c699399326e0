/*
 * Hands out rows of one plane from a TIFF's strips or tiles, keeping the last decoded block. A
 * block is one strip, or one row of tiles across the image, so that both kinds are read alike.
 * Reading rows in order decodes each block once, while going back to an earlier block or plane
 * decodes it again. The TIFF must stay on the directory it had at construction, since the sizes
 * are taken then and the decoding uses the current one.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "tools/gridkit/failure.h"
#include "tools/gridkit/formats/tiff_rows.h"

namespace gridkit {

namespace {

constexpr std::uint64_t LARGEST_SMALL_IMAGE_TILE = 16u << 20;

[[noreturn]] void refuse_damaged(const TiffClient& client, const char* part, std::uint32_t index) {
  client.rethrow_stream_failure();
  throw FormatRefusal("is a TIFF whose " + std::string(part) + " " + std::to_string(index) +
                      " cannot be decoded: " + client.error());
}

std::int32_t rows_of_strip(TIFF* tiff, std::int32_t height) {
  std::uint32_t rows = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  // A file in one strip may state a huge number of rows, so the count is cut to the height before
  // the cast. A stated 0 also becomes the height, as read() divides by this.
  return rows == 0 ? height : static_cast<std::int32_t>(std::min<std::uint32_t>(rows, height));
}

}  // namespace

TiffPlaneRows::TiffPlaneRows(const TiffClient& client, GridSize size, std::size_t pixel_bytes)
    : client_(client),
      size_(size),
      row_bytes_(std::size_t(size.width) * pixel_bytes),
      tiled_(TIFFIsTiled(client.tiff()) != 0),
      block_rows_(tiled_ ? 0 : rows_of_strip(client.tiff(), size.height)) {
  if (tiled_) {
    std::uint32_t tile_height = 0;
    TIFFGetField(client.tiff(), TIFFTAG_TILEWIDTH, &tile_width_);
    TIFFGetField(client.tiff(), TIFFTAG_TILELENGTH, &tile_height);
    const tmsize_t tile_bytes = TIFFTileSize(client.tiff());
    // A tile may overhang a small image, but not so far that a few bytes of file claim memory
    // out of all proportion to the grid.
    const std::uint64_t tile_limit =
        std::max<std::uint64_t>(size.cells() * pixel_bytes, LARGEST_SMALL_IMAGE_TILE);
    if (tile_width_ == 0 || tile_height == 0 || tile_bytes <= 0 ||
        static_cast<std::uint64_t>(tile_bytes) > tile_limit) {
      throw FormatRefusal("is a TIFF of tiles " + std::to_string(tile_width_) + " x " +
                          std::to_string(tile_height) + ", which gridkit cannot hold");
    }
    block_rows_ = static_cast<std::int32_t>(std::min<std::uint32_t>(tile_height, size.height));
    tile_.resize(static_cast<std::size_t>(tile_bytes));
  }
  block_.resize(std::size_t(block_rows_) * row_bytes_);
}

// Copies one run of rows per block: with blocks of 65 rows, rows 60 to 69 come as 5 from block 0
// and 5 from block 1. The rows asked for must lie within the image, and `into` must have room for
// them all.
void TiffPlaneRows::read(std::uint16_t plane, std::int32_t first, std::int32_t count,
                         std::uint8_t* into) {
  for (std::int32_t row = first; row < first + count;) {
    const std::int32_t block = row / block_rows_;
    if (plane != held_plane_ || block != held_block_) decode_block(plane, block);
    const std::int32_t offset = row - block * block_rows_;
    const std::int32_t rows =
        std::min({block_rows_ - offset, first + count - row, size_.height - row});
    std::memcpy(into, block_.data() + std::size_t(offset) * row_bytes_,
                std::size_t(rows) * row_bytes_);
    into += std::size_t(rows) * row_bytes_;
    row += rows;
  }
}

// Tiles at the right and bottom edges reach past the image; their overhang is dropped.
void TiffPlaneRows::decode_block(std::uint16_t plane, std::int32_t block) {
  TIFF* tiff = client_.tiff();
  const auto top = static_cast<std::uint32_t>(block * block_rows_);
  const std::uint32_t rows = std::min<std::uint32_t>(block_rows_, size_.height - top);
  // Nothing counts as held until decoding has succeeded, because a failure leaves the buffer
  // partly overwritten.
  held_block_ = -1;
  if (!tiled_) {
    const std::uint32_t strip = TIFFComputeStrip(tiff, top, plane);
    // The last strip may be shorter: with 100 rows in strips of 65 it holds 35. Fewer bytes than
    // its rows need count as damage.
    const auto wanted = static_cast<tmsize_t>(rows * row_bytes_);
    if (TIFFReadEncodedStrip(tiff, strip, block_.data(), wanted) != wanted) {
      refuse_damaged(client_, "strip", strip);
    }
  } else {
    const std::size_t pixel_bytes = row_bytes_ / std::size_t(size_.width);
    const std::size_t tile_row_bytes = tile_width_ * pixel_bytes;
    const auto width = static_cast<std::uint32_t>(size_.width);
    for (std::uint32_t left = 0; left < width; left += tile_width_) {
      const std::uint32_t index = TIFFComputeTile(tiff, left, top, 0, plane);
      const auto tile_bytes = static_cast<tmsize_t>(tile_.size());
      if (TIFFReadEncodedTile(tiff, index, tile_.data(), tile_bytes) != tile_bytes) {
        refuse_damaged(client_, "tile", index);
      }
      // An image 1000 wide with tiles of 256 takes 232 pixels from the tile at 768.
      const std::size_t copied = std::min(tile_width_, width - left) * pixel_bytes;
      for (std::uint32_t row = 0; row < rows; ++row) {
        std::memcpy(block_.data() + row * row_bytes_ + left * pixel_bytes,
                    tile_.data() + row * tile_row_bytes, copied);
      }
    }
  }
  held_plane_ = plane;
  held_block_ = block;
}

}  // namespace gridkit

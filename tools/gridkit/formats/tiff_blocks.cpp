/*
 * Gathers incoming rows in one buffer and hands libtiff a block each time the buffer fills or a
 * plane ends. A strip goes out as it stands, while a row of tiles is first cut into columns. Block
 * numbers run on from plane to plane, so rows must arrive in order, one whole plane after another.
 */
#include "tools/gridkit/formats/tiff_blocks.h"

#include <algorithm>
#include <cstring>

namespace gridkit {

// Members are initialised in the order the class declares them: block_rows_ needs tiled_, and
// held_ needs block_rows_ and row_bytes_.
TiffBlockWriter::TiffBlockWriter(TIFF* tiff, GridSize size, SampleType type,
                                 const TiffLayout& layout, std::size_t planes)
    : tiff_(tiff),
      size_(size),
      row_bytes_(std::size_t(size.width) * sample_bytes(type)),
      tiled_(layout.organisation != TiffOrganisation::strips),
      tile_(layout.tile),
      block_rows_(tiled_ ? layout.tile.height : rows_per_strip(size, sample_bytes(type))),
      held_(std::size_t(block_rows_) * row_bytes_),
      planes_(planes) {}

void TiffBlockWriter::write_rows(const SizedGrid& rows) {
  const ByteView bytes = rows.bytes();
  for (std::int32_t row = 0; row < rows.height() && !done(); ++row) {
    std::copy_n(bytes.begin() + std::ptrdiff_t(row * row_bytes_), row_bytes_,
                held_.begin() + std::ptrdiff_t(std::size_t(held_rows_) * row_bytes_));
    ++held_rows_;
    ++next_row_;
    // With 600 rows and blocks of 256, blocks go out after rows 256, 512 and 600; writing the
    // short last one keeps two planes from sharing a block.
    if (held_rows_ == block_rows_ || next_row_ == size_.height) write_block();
    if (next_row_ == size_.height) {
      next_row_ = 0;
      ++plane_;
    }
  }
}

// Each block goes through a buffer of its own: libtiff's encoders may work on the buffer they
// are given. A tile's overhang past the grid's right or bottom edge is zero.
void TiffBlockWriter::write_block() {
  if (!tiled_) {
    TIFFWriteEncodedStrip(tiff_, next_block_++, held_.data(),
                          static_cast<tmsize_t>(std::size_t(held_rows_) * row_bytes_));
  } else {
    const std::size_t sample = row_bytes_ / std::size_t(size_.width);
    const std::size_t tile_row_bytes = std::size_t(tile_.width) * sample;
    Bytes tile(tile_row_bytes * std::size_t(tile_.height));
    for (std::int32_t left = 0; left < size_.width; left += tile_.width) {
      std::fill(tile.begin(), tile.end(), 0);
      // A grid 600 wide in tiles of 256 copies 256, 256 and then 88 samples per row.
      const std::size_t copied = std::size_t(std::min(tile_.width, size_.width - left)) * sample;
      for (std::int32_t row = 0; row < held_rows_; ++row) {
        std::memcpy(tile.data() + std::size_t(row) * tile_row_bytes,
                    held_.data() + std::size_t(row) * row_bytes_ + std::size_t(left) * sample,
                    copied);
      }
      TIFFWriteEncodedTile(tiff_, next_block_++, tile.data(), static_cast<tmsize_t>(tile.size()));
    }
  }
  held_rows_ = 0;
}

}  // namespace gridkit

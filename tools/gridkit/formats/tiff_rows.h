// TIFF grids a band of rows at a time: a row source decoding a strip or a row of tiles at a time
// (from a file that seeks; a pipe's TIFF is held whole, compressed as it is), and a row sink
// writing strips or rows of tiles as the rows come (see tiff_blocks.h), BigTIFF where the file may
// pass 4 GiB. Several bands come one after another, as the row interface has them; an interleaved
// file's rows are decoded once for each band.
#pragma once

#include "tools/gridkit/formats/grid_rows.h"
#include "tools/gridkit/formats/tiff_client.h"

namespace gridkit {

// The grid the TIFF's first image makes, checked as the whole-grid reader checks it; throws
// FormatRefusal saying what the file holds when that is not a grid. `file_bytes`: the file's
// length, which its image data must be able to fill the grid from.
GridHeader read_tiff_header(TIFF* tiff, std::uint64_t file_bytes);

// The rows of one plane of an image (every band's samples, or with separate planes one band's),
// `pixel_bytes` a pixel, in the machine's order. The strip or tile row read last is held, so
// that reading the rows in bands decodes each block once.
class TiffPlaneRows {
 public:
  // Throws FormatRefusal for tiles out of all proportion to the grid.
  TiffPlaneRows(const TiffClient& client, GridSize size, std::size_t pixel_bytes);

  // `count` rows from `first` into `into`; throws FormatRefusal where a block cannot be decoded.
  void read(std::uint16_t plane, std::int32_t first, std::int32_t count, std::uint8_t* into);

 private:
  void decode_block(std::uint16_t plane, std::int32_t block);

  const TiffClient& client_;
  GridSize size_;
  std::size_t row_bytes_;
  bool tiled_;
  std::uint32_t tile_width_ = 0;
  std::int32_t block_rows_;  // of a strip or a tile row
  Bytes block_;              // the block row held, its overhang dropped
  Bytes tile_;
  std::int32_t held_plane_ = -1;
  std::int32_t held_block_ = -1;
};

std::unique_ptr<RowSource> open_tiff_rows(ByteInput& input, const RawShape& raw);
std::unique_ptr<RowSink> create_tiff_rows(ByteOutput& output, const GridHeader& header,
                                          RawLayout raw_layout);

}  // namespace gridkit

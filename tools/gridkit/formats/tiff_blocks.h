// A grid's rows written into a TIFF image as they come: a strip once its rows are all there, a
// row of tiles once the rows of its height are, so that no more than a strip or a tile row is
// held. Several bands come one after another, each in a plane of its own.
#pragma once

#include "tools/gridkit/formats/tiff_client.h"
#include "tools/gridkit/formats/tiff_layout.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

class TiffBlockWriter {
 public:
  // The image's fields must be set already, as `layout` says for `planes` bands of `size` and
  // `type`.
  TiffBlockWriter(TIFF* tiff, GridSize size, SampleType type, const TiffLayout& layout,
                  std::size_t planes);

  // The next rows, from the top of the first band to the bottom of the last; a plane's last
  // block is written with its last row. Errors are libtiff's, kept for the client to report.
  void write_rows(const SizedGrid& rows);
  // Whether every row of every band has been written.
  bool done() const { return plane_ == planes_; }

 private:
  void write_block();

  TIFF* tiff_;
  GridSize size_;
  std::size_t row_bytes_;
  bool tiled_;
  TiffTileSize tile_;
  std::int32_t block_rows_;
  Bytes held_;  // rows of the block being gathered
  std::int32_t held_rows_ = 0;
  std::size_t planes_;
  std::size_t plane_ = 0;
  std::int32_t next_row_ = 0;  // of the plane
  std::uint32_t next_block_ = 0;
};

}  // namespace gridkit

// Grid files in every format gridkit reads and writes. Each reader takes a file's bytes and
// gives the grid, or throws FormatRefusal with a message saying what it found and what a grid
// needs; arbitrary bytes never do anything worse. Every format holds a grid of any size; a grid
// keeps the type of its samples, and a format that stores the other type shifts them by 32768.
#pragma once

#include <optional>
#include <string_view>

#include "tools/gridkit/failure.h"
#include "tools/gridkit/formats/grid_file.h"

namespace gridkit {

enum class GridFormat { raw, png, pgm, npy, tiff };

// Raw files carry neither their size nor their layout: the command line gives them.
struct RawShape {
  GridSize size{1024, 1024};
  RawLayout layout = RawLayout::i16le;
};

// 16-bit greyscale PNG; 8-bit greyscale is read scaled to 16 bits. Its pixels are unsigned
// samples, except in gridkit's own PNG of a signed grid, which says so in a text chunk and holds
// pixel = sample + 32768.
SizedGrid read_png(ByteView bytes);
bool starts_like_png(ByteView bytes);  // the 8-byte signature
Bytes write_png(const SizedGrid& grid);

// netpbm's greyscale format, read binary (P5) or plain (P2) with any maxval, the pixels scaled
// to 16 bits; written binary with maxval 65535 (big-endian pixels). Unsigned as PNG is, and
// gridkit's PGM of a signed grid says so in a comment.
SizedGrid read_pgm(ByteView bytes);
bool starts_like_pgm(ByteView bytes);  // P5 or P2, then whitespace or a comment
Bytes write_pgm(const SizedGrid& grid);

// numpy's .npy of a 2-D array (rows, columns), or of a 3-D one (bands, rows, columns) for several
// bands, of any sample type gridkit holds in either byte order, C or Fortran order; written in C
// order, little-endian ('<i2', '|u1', ...).
GridBands read_npy(ByteView bytes);
bool starts_like_npy(ByteView bytes);  // \x93NUMPY
Bytes write_npy(const GridBands& bands);

// TIFF and GeoTIFF: see tiff_format.h.

GridFile read_grid(GridFormat format, ByteView bytes, const RawShape& raw);
// `raw_layout` is the layout of a raw output; the other formats store the grid as they do, and
// only TIFF keeps the GeoTIFF tags.
Bytes write_grid(GridFormat format, const GridFile& file, RawLayout raw_layout);
// The same where the file is the grid's bytes as they are held (raw in the grid's own sample
// type and the machine's byte order): a view of them, nothing copied. None for any other file.
std::optional<ByteView> grid_as_its_file(GridFormat format, const GridFile& file,
                                         RawLayout raw_layout);

}  // namespace gridkit

// Grid files in every format gridkit reads and writes. Each reader takes a file's bytes and
// gives the grid, or throws FormatRefusal with a message saying what it found and what a grid
// needs; arbitrary bytes never do anything worse.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "grid/grid.h"
#include "tools/gridkit/failure.h"

namespace gridkit {

using gridsmooth::Grid;
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

enum class GridFormat { raw, png, pgm, npy };

// The raw file layout of gridsmooth: little-endian samples, row by row, no header.
std::unique_ptr<Grid> read_raw(ByteView bytes);
Bytes write_raw(const Grid& grid);

// 16-bit greyscale PNG, pixel = sample + 32768; 8-bit greyscale is read scaled to 16 bits.
std::unique_ptr<Grid> read_png(ByteView bytes);
bool starts_like_png(ByteView bytes);  // the 8-byte signature
Bytes write_png(const Grid& grid);

// netpbm's greyscale format, read binary (P5) or plain (P2) with any maxval, the pixels scaled
// to 16 bits; written binary with maxval 65535: big-endian pixels, pixel = sample + 32768.
std::unique_ptr<Grid> read_pgm(ByteView bytes);
bool starts_like_pgm(ByteView bytes);  // P5 or P2, then whitespace or a comment
Bytes write_pgm(const Grid& grid);

// numpy's .npy of a 1024 x 1024 int16 array: written as '<i2' in C order; read as '<i2' or
// '>i2', C or Fortran order.
std::unique_ptr<Grid> read_npy(ByteView bytes);
bool starts_like_npy(ByteView bytes);  // \x93NUMPY
Bytes write_npy(const Grid& grid);

std::unique_ptr<Grid> read_grid(GridFormat format, ByteView bytes);
Bytes write_grid(GridFormat format, const Grid& grid);

}  // namespace gridkit

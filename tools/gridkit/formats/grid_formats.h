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

// Taken from the name's extension (.png, .pgm, .npy, any case); anything else is raw.
GridFormat format_from_name(std::string_view path);

// The raw file layout of gridsmooth: little-endian samples, row by row, no header.
std::unique_ptr<Grid> read_raw(ByteView bytes);
Bytes write_raw(const Grid& grid);

// 16-bit greyscale PNG, pixel = sample + 32768; 8-bit greyscale is read scaled to 16 bits.
std::unique_ptr<Grid> read_png(ByteView bytes);
Bytes write_png(const Grid& grid);

// Binary netpbm (P5) with maxval 65535: big-endian pixels, pixel = sample + 32768.
std::unique_ptr<Grid> read_pgm(ByteView bytes);
Bytes write_pgm(const Grid& grid);

// numpy's .npy of a 1024 x 1024 int16 array: written as '<i2' in C order; read as '<i2' or
// '>i2', C or Fortran order.
std::unique_ptr<Grid> read_npy(ByteView bytes);
Bytes write_npy(const Grid& grid);

std::unique_ptr<Grid> read_grid(GridFormat format, ByteView bytes);
Bytes write_grid(GridFormat format, const Grid& grid);

}  // namespace gridkit

// What a .npy file's header says of its grid, for the whole-grid reader and the row source.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

struct NpyGrid {
  GridSize size;  // of each band
  std::size_t bands;
  SampleType type;
  bool fortran_order;
  std::endian order;
  std::uint64_t data_start;  // the header's length
  std::string shape;         // as Python prints it, for messages
};

// The header at the start of `bytes`, which hold it whole; throws FormatRefusal as read_npy.
NpyGrid npy_grid_of(ByteView bytes);

// The header's length by its first 12 bytes (fewer where the file is shorter); throws
// FormatRefusal for bytes that do not begin a .npy file.
std::size_t npy_header_length(ByteView prefix);

// The header numpy.save writes for a C-order grid of `bands` bands of `size` and `type`,
// little-endian.
Bytes npy_header_of(GridSize size, SampleType type, std::size_t bands);

// Refuses data of `length` bytes after the header (FormatRefusal).
[[noreturn]] void refuse_npy_data_length(const NpyGrid& npy, std::uint64_t length);

}  // namespace gridkit

// PNG files made and read by libpng's simplified API: a second codec, independent of gridkit's,
// to hold gridkit's PNG files to.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit::testing {

struct DecodedPng {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t channels;
  std::vector<std::uint16_t> samples;  // 8-bit files are read as 8 bits, 16-bit ones as 16
};

// Throws std::runtime_error with libpng's message when the file is not a PNG.
DecodedPng decode_with_libpng(const Bytes& png);

// A PNG of `width` x `height`; `format` is a PNG_FORMAT_* of the simplified API; `pixels` as
// that format lays them out (16-bit values for the linear formats, else bytes).
Bytes encode_with_libpng(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                         const std::vector<std::uint16_t>& pixels);

// A 16-bit greyscale PNG interlaced by Adam7, through libpng's full API; `pixels` row by row.
Bytes encode_interlaced_with_libpng(std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint16_t>& pixels);

}  // namespace gridkit::testing

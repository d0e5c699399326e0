// PNG encoding through libspng, for grids and for pictures.
#pragma once

#include <spng.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

enum class PngColour { grey, rgb };

// A tEXt chunk: a keyword of 1 to 79 Latin-1 characters, and its text.
struct PngText {
  std::string keyword;
  std::string text;
};

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 8;  // 8 or 16
  PngColour colour = PngColour::grey;
  Bytes pixels;  // rows top to bottom; 16-bit samples big-endian, as PNG stores them
  std::optional<PngText> text;
};

Bytes encode_png(const PngImage& image);

// The image of a grid of `size` and `type` without its pixels: 8-bit for uint8, 16-bit for the
// others, int16 marked so by its text chunk.
PngImage png_image_of(GridSize size, SampleType type);
// The pixels of a grid, as PNG and PGM store them: big-endian, int16 shifted by 32768.
Bytes big_endian_pixels(const SizedGrid& grid);

// The header, the compression and any text of `image` set on an encoder, before its pixels.
void start_encoding(spng_ctx* context, const PngImage& image);

struct SpngContextDeleter {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngContextDeleter>;

// A fresh libspng context (SPNG_CTX_ENCODER for writing, 0 for reading).
SpngContext new_spng_context(int flags);

}  // namespace gridkit

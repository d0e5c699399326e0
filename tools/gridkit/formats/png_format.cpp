#include <algorithm>
#include <iterator>
#include <string>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/png_codec.h"
#include "tools/gridkit/formats/sample_codes.h"

namespace gridkit {

using gridsmooth::GRID_CELLS;
using gridsmooth::GRID_SIDE;

namespace {

// Larger chunks than a grid's compressed worst case are not a grid: refuse them before
// libspng allocates for them.
constexpr std::size_t CHUNK_LIMIT = 8u << 20;

void refuse_on(int error) {
  if (error != 0)
    throw FormatRefusal(std::string("is not a readable PNG: ") + spng_strerror(error));
}

const char* colour_type_name(std::uint8_t colour_type) {
  switch (colour_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE: return "greyscale";
    case SPNG_COLOR_TYPE_TRUECOLOR: return "RGB";
    case SPNG_COLOR_TYPE_INDEXED: return "indexed colour";
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return "greyscale with alpha";
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return "RGB with alpha";
  }
  return "an unknown colour type";
}

void check_grid_shape(const spng_ihdr& header) {
  const bool grid_sized = header.width == GRID_SIDE && header.height == GRID_SIDE;
  const bool grey = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE;
  const bool depth = header.bit_depth == 8 || header.bit_depth == 16;
  if (grid_sized && grey && depth) return;
  throw FormatRefusal(
      "is a " + std::to_string(header.width) + " x " + std::to_string(header.height) + " PNG, " +
      colour_type_name(header.color_type) + ", " + std::to_string(header.bit_depth) +
      "-bit; a grid needs 1024 x 1024 " + "greyscale, 16-bit (or 8-bit, scaled)");
}

std::unique_ptr<Grid> grid_of_pixels(const Bytes& pixels, int bit_depth) {
  auto grid = std::make_unique<Grid>();
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    // 8-bit pixels scale to the full 16 bits: 0 stays 0 and 255 becomes 65535.
    const std::uint16_t pixel = bit_depth == 16 ? load_big_endian(&pixels[2 * cell])
                                                : static_cast<std::uint16_t>(pixels[cell] * 257);
    grid->cells[cell] = sample_of_pixel(pixel);
  }
  return grid;
}

}  // namespace

bool starts_like_png(ByteView bytes) {
  constexpr std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof SIGNATURE &&
         std::equal(SIGNATURE, std::end(SIGNATURE), bytes.begin());
}

std::unique_ptr<Grid> read_png(ByteView bytes) {
  const SpngContext context = new_spng_context(0);
  refuse_on(spng_set_chunk_limits(context.get(), CHUNK_LIMIT, CHUNK_LIMIT));
  refuse_on(spng_set_png_buffer(context.get(), bytes.data(), bytes.size()));
  spng_ihdr header{};
  refuse_on(spng_get_ihdr(context.get(), &header));
  check_grid_shape(header);
  std::size_t size = 0;
  refuse_on(spng_decoded_image_size(context.get(), SPNG_FMT_RAW, &size));
  Bytes pixels(size);
  refuse_on(spng_decode_image(context.get(), pixels.data(), pixels.size(), SPNG_FMT_RAW, 0));
  // The image ends before the last IDAT's CRC and IEND are read; reading the chunks after it
  // checks those too.
  refuse_on(spng_decode_chunks(context.get()));
  return grid_of_pixels(pixels, header.bit_depth);
}

Bytes write_png(const Grid& grid) {
  PngImage image{GRID_SIDE, GRID_SIDE, 16, PngColour::grey, Bytes(2 * GRID_CELLS)};
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    store_big_endian(pixel_of_sample(grid.cells[cell]), &image.pixels[2 * cell]);
  }
  return encode_png(image);
}

}  // namespace gridkit

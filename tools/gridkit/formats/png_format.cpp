#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/png_codec.h"
#include "tools/gridkit/formats/sample_codes.h"
#include "tools/gridkit/grid/sample_conversion.h"
#include "tools/gridkit/sentence.h"

namespace gridkit {

namespace {

// Larger chunks than a grid's compressed worst case are not a grid: refuse them before
// libspng allocates for them.
constexpr std::size_t CHUNK_LIMIT = 8u << 20;
constexpr std::size_t DEFLATE_MOST_RATIO = 1032;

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

GridSize checked_grid_shape(const spng_ihdr& header) {
  const bool grey = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE;
  const bool depth = header.bit_depth == 8 || header.bit_depth == 16;
  if (!grey || !depth) {
    throw FormatRefusal(
        "is " + article_of(header.width) + " " + std::to_string(header.width) + " x " +
        std::to_string(header.height) + " PNG, " + colour_type_name(header.color_type) + ", " +
        std::to_string(header.bit_depth) + "-bit; a grid needs greyscale, 16-bit or 8-bit");
  }
  return checked_grid_size(header.width, header.height, header.bit_depth / 8);
}

// Row by row into the grid, so that a large image is held once; an interlaced one, whose rows
// come in seven passes, is decoded whole first.
SizedGrid decoded_grid(spng_ctx* context, const spng_ihdr& header, GridSize size,
                       std::size_t length) {
  SizedGrid grid(size, header.bit_depth == 8 ? SampleType::uint8 : SampleType::uint16);
  const auto width = static_cast<std::size_t>(size.width);
  const std::size_t row_bytes = width * static_cast<std::size_t>(header.bit_depth / 8);
  const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
  Bytes pixels(interlaced ? length : row_bytes);
  refuse_on(spng_decode_image(context, interlaced ? pixels.data() : nullptr,
                              interlaced ? pixels.size() : 0, SPNG_FMT_RAW,
                              interlaced ? 0 : SPNG_DECODE_PROGRESSIVE));
  for (std::size_t row = 0; row < static_cast<std::size_t>(size.height); ++row) {
    if (!interlaced) {
      const int error = spng_decode_row(context, pixels.data(), pixels.size());
      if (error != SPNG_EOI) refuse_on(error);
    }
    std::memcpy(grid.bytes().data() + row * row_bytes,
                pixels.data() + (interlaced ? row * row_bytes : 0), row_bytes);
  }
  match_byte_order(grid, std::endian::big);
  return grid;
}

bool marked_signed(spng_ctx* context) {
  std::uint32_t count = 0;
  if (spng_get_text(context, nullptr, &count) != 0 || count == 0) return false;
  std::vector<spng_text> texts(count);
  if (spng_get_text(context, texts.data(), &count) != 0) return false;
  return std::any_of(texts.begin(), texts.end(), [](const spng_text& text) {
    return text.keyword == SIGNED_MARK_KEYWORD &&
           std::string_view(text.text, text.length) == SIGNED_MARK_TEXT;
  });
}

}  // namespace

SizedGrid read_png(ByteView bytes) {
  const SpngContext context = new_spng_context(0);
  refuse_on(spng_set_chunk_limits(context.get(), CHUNK_LIMIT, CHUNK_LIMIT));
  refuse_on(spng_set_png_buffer(context.get(), bytes.data(), bytes.size()));
  spng_ihdr header{};
  refuse_on(spng_get_ihdr(context.get(), &header));
  const GridSize size = checked_grid_shape(header);
  std::size_t length = 0;
  refuse_on(spng_decoded_image_size(context.get(), SPNG_FMT_RAW, &length));
  // Deflate packs at most 1032 bytes into one: a header cannot claim more memory than its file
  // could hold.
  if (length / DEFLATE_MOST_RATIO > bytes.size()) {
    throw FormatRefusal("is not a readable PNG: its image data is cut short");
  }
  SizedGrid grid = decoded_grid(context.get(), header, size, length);
  // The image ends before the last IDAT's CRC and IEND are read; reading the chunks after it
  // checks those too, and finds a text chunk that comes after the image.
  refuse_on(spng_decode_chunks(context.get()));
  if (header.bit_depth == 16 && marked_signed(context.get())) grid.shift_to(SampleType::int16);
  return grid;
}

// A uint8 grid as 8-bit pixels, the 16-bit types as 16-bit ones (int16 shifted and marked).
Bytes write_png(const SizedGrid& grid) {
  const bool eight_bit = grid.type() == SampleType::uint8;
  SizedGrid pixels = eight_bit ? grid : stored_as(grid, SampleType::uint16);
  match_byte_order(pixels, std::endian::big);
  PngImage image{static_cast<std::uint32_t>(grid.width()),
                 static_cast<std::uint32_t>(grid.height()),
                 eight_bit ? 8 : 16,
                 PngColour::grey,
                 Bytes(pixels.bytes().begin(), pixels.bytes().end()),
                 {}};
  if (grid.type() == SampleType::int16) {
    image.text = {std::string(SIGNED_MARK_KEYWORD), std::string(SIGNED_MARK_TEXT)};
  }
  return encode_png(image);
}

}  // namespace gridkit

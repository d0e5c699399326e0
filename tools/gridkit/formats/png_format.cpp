#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/packed_rows.h"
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

void check_grey(const spng_ihdr& header) {
  const bool grey = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE;
  const bool depth = header.bit_depth == 8 || header.bit_depth == 16;
  if (!grey || !depth) {
    throw FormatRefusal(
        "is " + article_of(header.width) + " " + std::to_string(header.width) + " x " +
        std::to_string(header.height) + " PNG, " + colour_type_name(header.color_type) + ", " +
        std::to_string(header.bit_depth) + "-bit; a grid needs greyscale, 16-bit or 8-bit");
  }
}

GridSize checked_grid_shape(const spng_ihdr& header) {
  check_grey(header);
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

// Where a reader or writer of rows meets libspng's stream: the bytes it asks for or gives, and
// the failure of the input or output, kept to be thrown once libspng has returned.
struct SpngStream {
  ByteInput* input = nullptr;
  ByteOutput* output = nullptr;
  std::exception_ptr failure;
};

int stream_bytes(spng_ctx*, void* user, void* bytes, std::size_t length) {
  auto& stream = *static_cast<SpngStream*>(user);
  try {
    const std::span<std::uint8_t> span(static_cast<std::uint8_t*>(bytes), length);
    if (stream.output != nullptr) {
      stream.output->write(span);
      return 0;
    }
    return stream.input->read(span) == length ? 0 : SPNG_IO_EOF;
  } catch (...) {
    stream.failure = std::current_exception();
    return SPNG_IO_ERROR;
  }
}

void check_stream(int error, SpngStream& stream) {
  if (error != 0 && stream.failure) std::rethrow_exception(stream.failure);
}

// A non-interlaced PNG decoded a row at a time; rows at any row by decoding again from the
// start where the input seeks.
class PngRows final : public RowSource {
 public:
  explicit PngRows(ByteInput& input) : input_(input) {
    start();
    spng_ihdr png{};
    refuse_on(spng_get_ihdr(context_.get(), &png));
    check_grey(png);
    interlaced_ = png.interlace_method != SPNG_INTERLACE_NONE;
    signed_ = png.bit_depth == 16 && marked_signed(context_.get());
    header_ = {
        checked_grid_sides(png.width, png.height),
        png.bit_depth == 8 ? SampleType::uint8 : (signed_ ? SampleType::int16 : SampleType::uint16),
        1,
        {}};
    row_bytes_ = static_cast<std::size_t>(header_.size.width) * (png.bit_depth / 8);
  }

  bool interlaced() const { return interlaced_; }
  const GridHeader& header() const override { return header_; }

  SizedGrid next_rows(std::int32_t count) override {
    if (!decoding_) begin_image();
    SizedGrid band({header_.size.width, count}, header_.type);
    for (std::int32_t row = 0; row < count; ++row) {
      decode_row(band.bytes().data() + static_cast<std::size_t>(row) * row_bytes_);
    }
    match_byte_order(band, std::endian::big);
    // A signed grid's pixels are its samples shifted by 32768.
    if (signed_) {
      for (std::uint16_t& word : band.words()) word ^= 0x8000;
    }
    return band;
  }

  bool seeks() const override { return input_.size().has_value(); }

  void go_to_row(std::int32_t row) override {
    if (row < next_row_ || !decoding_) {
      input_.seek(0);
      start();
      begin_image();
    }
    Bytes skipped(row_bytes_);
    while (next_row_ < row) decode_row(skipped.data());
  }

  // The chunks after the image, as the whole-grid reader checks them. Its rows were read as
  // unsigned: a mark of a signed grid after them is refused rather than ignored.
  void finish() override {
    refuse_on(checked(spng_decode_chunks(context_.get())));
    if (header_.type == SampleType::uint16 && marked_signed(context_.get())) {
      throw FormatRefusal(
          "marks its pixels as signed only after them; gridkit reads such a PNG "
          "in bands of rows only when the mark comes first");
    }
  }

 private:
  void start() {
    context_ = new_spng_context(0);
    stream_ = {&input_, nullptr, nullptr};
    refuse_on(spng_set_chunk_limits(context_.get(), CHUNK_LIMIT, CHUNK_LIMIT));
    refuse_on(spng_set_png_stream(context_.get(), stream_bytes, &stream_));
    decoding_ = false;
    next_row_ = 0;
  }
  void begin_image() {
    refuse_on(checked(
        spng_decode_image(context_.get(), nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE)));
    decoding_ = true;
  }
  void decode_row(std::uint8_t* into) {
    const int error = checked(spng_decode_row(context_.get(), into, row_bytes_));
    if (error != SPNG_EOI) refuse_on(error);
    ++next_row_;
  }
  int checked(int error) {
    check_stream(error, stream_);
    return error;
  }

  ByteInput& input_;
  SpngContext context_;
  SpngStream stream_;
  GridHeader header_;
  std::size_t row_bytes_ = 0;
  bool interlaced_ = false;
  bool signed_ = false;
  bool decoding_ = false;
  std::int32_t next_row_ = 0;
};

class PngSink final : public RowSink {
 public:
  PngSink(ByteOutput& output, const GridHeader& header)
      : context_(new_spng_context(SPNG_CTX_ENCODER)), stream_{nullptr, &output, nullptr} {
    const PngImage image = png_image_of(header.size, header.type);
    check(spng_set_png_stream(context_.get(), stream_bytes, &stream_));
    start_encoding(context_.get(), image);
    check(spng_encode_image(context_.get(), nullptr, 0, SPNG_FMT_RAW,
                            SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
  }

  void write_rows(const SizedGrid& rows) override {
    for_each_slice(rows, [this](const SizedGrid& slice) {
      const Bytes pixels = big_endian_pixels(slice);
      const std::size_t row_bytes = pixels.size() / static_cast<std::size_t>(slice.height());
      for (std::size_t at = 0; at < pixels.size(); at += row_bytes) {
        const int error = spng_encode_row(context_.get(), pixels.data() + at, row_bytes);
        if (error != SPNG_EOI) check(error);
      }
    });
  }
  void finish() override {}

 private:
  void check(int error) {
    check_stream(error, stream_);
    if (error != 0) {
      throw Failure(std::string("PNG encoder: ") + spng_strerror(error));
    }
  }

  SpngContext context_;
  SpngStream stream_;
};

}  // namespace

std::unique_ptr<RowSource> open_png_rows(ByteInput& input, const RawShape&) {
  auto rows = std::make_unique<PngRows>(input);
  // An interlaced image's rows come in seven passes: it is read whole.
  if (rows->interlaced()) return nullptr;
  return rows;
}

std::unique_ptr<RowSink> create_png_rows(ByteOutput& output, const GridHeader& header, RawLayout) {
  return std::make_unique<PngSink>(output, header);
}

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
  PngImage image = png_image_of(grid.size(), grid.type());
  image.pixels = big_endian_pixels(grid);
  return encode_png(image);
}

}  // namespace gridkit

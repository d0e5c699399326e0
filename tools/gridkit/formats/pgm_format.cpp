#include <string>
#include <vector>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/packed_rows.h"
#include "tools/gridkit/formats/sample_codes.h"
#include "tools/gridkit/grid/sample_conversion.h"
#include "tools/gridkit/sentence.h"

namespace gridkit {

namespace {

constexpr std::uint32_t LARGEST_MAXVAL = 65535;
// The comment line, '#' and all, that gridkit writes into the PGM of a signed grid.
const std::string SIGNED_MARK_COMMENT =
    "# " + std::string(SIGNED_MARK_KEYWORD) + ": " + std::string(SIGNED_MARK_TEXT);
// Numbers are held as written up to 32 bits, beyond at their largest: every size of a grid is
// read as itself, and none larger can wrap to a valid one.
constexpr std::uint64_t NUMBER_CLAMP = UINT32_MAX;

// netpbm's whitespace: blanks, tabs, carriage returns and line feeds.
bool is_netpbm_space(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

bool is_digit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The text of netpbm: decimal numbers separated by whitespace, where a '#' comment, which runs
// to the end of its line, counts as whitespace.
class NetpbmText {
 public:
  explicit NetpbmText(ByteView bytes) : bytes_(bytes) {}

  // False when the bytes end first, or hold something other than a number.
  bool number(std::uint32_t& value) {
    skip_separators();
    if (at_ == bytes_.size() || !is_digit(bytes_[at_])) return false;
    std::uint64_t wide = 0;
    while (at_ < bytes_.size() && is_digit(bytes_[at_])) {
      wide = std::min<std::uint64_t>(wide * 10 + (bytes_[at_++] - '0'), NUMBER_CLAMP);
    }
    value = static_cast<std::uint32_t>(wide);
    return at_ == bytes_.size() || is_netpbm_space(bytes_[at_]) || bytes_[at_] == '#';
  }

  std::uint32_t header_number() {
    std::uint32_t value = 0;
    if (!number(value)) throw FormatRefusal("has a PGM header that is cut short or not a number");
    return value;
  }

  // After maxval comes one whitespace byte (or a comment through its line's end), then the
  // binary pixels.
  std::size_t raster_start() {
    if (at_ < bytes_.size() && bytes_[at_] == '#') skip_comment();
    if (at_ == bytes_.size() || !is_netpbm_space(bytes_[at_])) {
      throw FormatRefusal("has a PGM header that does not end in whitespace");
    }
    return at_ + 1;
  }

  bool at_end() {
    skip_separators();
    return at_ == bytes_.size();
  }

  // Whether a comment so far is gridkit's mark of a signed grid.
  bool marked_signed() const { return marked_signed_; }

 private:
  void skip_comment() {
    const std::size_t start = at_;
    while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
    const std::string_view comment(reinterpret_cast<const char*>(&bytes_[start]), at_ - start);
    if (comment == SIGNED_MARK_COMMENT) marked_signed_ = true;
  }

  void skip_separators() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        skip_comment();
      } else if (is_netpbm_space(bytes_[at_])) {
        ++at_;
      } else {
        return;
      }
    }
  }

  ByteView bytes_;
  std::size_t at_ = 2;  // after the magic number
  bool marked_signed_ = false;
};

void check_maxval(std::uint32_t maxval) {
  if (maxval == 0 || maxval > LARGEST_MAXVAL) {
    throw FormatRefusal("has maxval " + std::to_string(maxval) +
                        "; the PGM format allows 1 to 65535");
  }
}

GridSize checked_grid_header(std::uint32_t width, std::uint32_t height, std::uint32_t maxval) {
  check_maxval(maxval);
  return checked_grid_size(width, height, maxval < 256 ? 1 : 2);
}

[[noreturn]] void refuse_raster_length(std::uint64_t length, GridSize size, std::uint32_t maxval) {
  const std::uint64_t needed = (maxval < 256 ? 1 : 2) * size.cells();
  throw FormatRefusal("has " + std::to_string(length) + " bytes of pixels after its header; " +
                      article_of(size.width) + " " + std::to_string(size.width) + " x " +
                      std::to_string(size.height) + " grid with maxval " + std::to_string(maxval) +
                      " needs " + std::to_string(needed));
}

[[noreturn]] void refuse_pixel(std::uint64_t pixel, std::uint32_t maxval) {
  throw FormatRefusal("has a pixel of " + std::to_string(pixel) + ", above its maxval " +
                      std::to_string(maxval));
}

std::vector<std::uint32_t> plain_pixels(NetpbmText& text, GridSize size, ByteView bytes) {
  // Each pixel takes a digit at least: a header cannot claim more memory than its file backs.
  if (bytes.size() < size.cells()) {
    throw FormatRefusal("has plain PGM pixels cut short or not numbers");
  }
  std::vector<std::uint32_t> pixels(size.cells());
  for (std::uint32_t& pixel : pixels) {
    if (!text.number(pixel)) throw FormatRefusal("has plain PGM pixels cut short or not numbers");
  }
  if (!text.at_end()) {
    throw FormatRefusal("has more than " + std::to_string(size.width) + " x " +
                        std::to_string(size.height) + " plain PGM pixels");
  }
  return pixels;
}

// One byte a pixel up to maxval 255, two (big-endian) above.
std::vector<std::uint32_t> binary_pixels(ByteView raster, GridSize size, std::uint32_t maxval) {
  const std::size_t width = maxval < 256 ? 1 : 2;
  if (raster.size() != width * size.cells()) refuse_raster_length(raster.size(), size, maxval);
  std::vector<std::uint32_t> pixels(size.cells());
  for (std::size_t cell = 0; cell < pixels.size(); ++cell) {
    pixels[cell] = width == 1 ? raster[cell] : load_big_endian(&raster[2 * cell]);
  }
  return pixels;
}

// The pixels are the samples as they are: uint8 up to maxval 255, uint16 above.
SizedGrid grid_of_pixels(GridSize size, const std::vector<std::uint32_t>& pixels,
                         std::uint32_t maxval) {
  SizedGrid grid(size, maxval < 256 ? SampleType::uint8 : SampleType::uint16);
  for (std::size_t cell = 0; cell < pixels.size(); ++cell) {
    const std::uint64_t pixel = pixels[cell];
    if (pixel > maxval) refuse_pixel(pixel, maxval);
    grid.set_value(cell, static_cast<double>(pixel));
  }
  return grid;
}

// The header of a binary PGM: the grid it holds and where its pixels start.
struct PgmHeader {
  GridSize size;
  std::uint32_t maxval;
  bool marked_signed;
  std::size_t raster_start;
};

PgmHeader binary_header(NetpbmText& text) {
  const std::uint32_t width = text.header_number();
  const std::uint32_t height = text.header_number();
  const std::uint32_t maxval = text.header_number();
  check_maxval(maxval);
  const GridSize size = checked_grid_sides(width, height);
  const std::size_t start = text.raster_start();
  return {size, maxval, text.marked_signed(), start};
}

SampleType pixel_type(const PgmHeader& header) {
  if (header.maxval < 256) return SampleType::uint8;
  return header.marked_signed ? SampleType::int16 : SampleType::uint16;
}

// A band of pixels as the file holds them made samples, each checked against maxval.
void pixels_to_samples(SizedGrid& rows, const PgmHeader& header) {
  if (rows.type() == SampleType::uint8) {
    for (const std::uint8_t pixel : rows.bytes()) {
      if (pixel > header.maxval) refuse_pixel(pixel, header.maxval);
    }
    return;
  }
  match_byte_order(rows, std::endian::big);
  for (std::uint16_t& word : rows.words()) {
    if (word > header.maxval) refuse_pixel(word, header.maxval);
    // A signed grid's pixels are its samples shifted by 32768.
    if (header.marked_signed) word ^= 0x8000;
  }
}

// The header gridkit writes, of maxval 255 for uint8 and 65535 for the 16-bit types (int16
// marked).
std::string written_header(GridSize size, SampleType type) {
  const std::string mark = type == SampleType::int16 ? SIGNED_MARK_COMMENT + "\n" : "";
  return "P5\n" + mark + std::to_string(size.width) + " " + std::to_string(size.height) +
         (type == SampleType::uint8 ? "\n255\n" : "\n65535\n");
}

// The pixels of `grid`, big-endian, int16 shifted by 32768.
Bytes written_pixels(const SizedGrid& grid) {
  SizedGrid pixels = grid.type() == SampleType::uint8 ? grid : stored_as(grid, SampleType::uint16);
  match_byte_order(pixels, std::endian::big);
  return Bytes(pixels.bytes().begin(), pixels.bytes().end());
}

// A header of comments this long is read whole: a longer one, of a hand-made file, at most.
constexpr std::size_t LONGEST_ROWS_HEADER = 1 << 16;

class PgmSink final : public RowSink {
 public:
  PgmSink(ByteOutput& output, const GridHeader& header) : output_(output) {
    const std::string text = written_header(header.size, header.type);
    output_.write(Bytes(text.begin(), text.end()));
  }
  void write_rows(const SizedGrid& rows) override {
    for_each_slice(rows, [this](const SizedGrid& slice) { output_.write(written_pixels(slice)); });
  }
  void finish() override {}

 private:
  ByteOutput& output_;
};

}  // namespace

std::unique_ptr<RowSource> open_pgm_rows(ByteInput& input, const RawShape&) {
  Bytes prefix(LONGEST_ROWS_HEADER);
  prefix.resize(input.read(prefix));
  if (!starts_like_pgm(prefix)) {
    throw FormatRefusal("is not a PGM: it does not begin with P5 or P2 and whitespace");
  }
  // Plain pixels are numbers of any length, and a header longer than the prefix is rare: both
  // are read whole.
  if (prefix[1] == '2' || !input.size()) return nullptr;
  NetpbmText text(prefix);
  const PgmHeader header = binary_header(text);
  if (header.raster_start >= prefix.size()) return nullptr;
  const SampleType type = pixel_type(header);
  input.seek(header.raster_start);
  return open_packed_rows(
      input, {header.size, type, 1, {}},
      {header.raster_start, static_cast<std::uint64_t>(header.size.width) * sample_bytes(type),
       [header](SizedGrid& rows) { pixels_to_samples(rows, header); },
       [header](std::uint64_t length) {
         refuse_raster_length(length, header.size, header.maxval);
       }});
}

std::unique_ptr<RowSink> create_pgm_rows(ByteOutput& output, const GridHeader& header, RawLayout) {
  return std::make_unique<PgmSink>(output, header);
}

bool starts_like_pgm(ByteView bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '2') &&
         (is_netpbm_space(bytes[2]) || bytes[2] == '#');
}

SizedGrid read_pgm(ByteView bytes) {
  if (!starts_like_pgm(bytes)) {
    throw FormatRefusal("is not a PGM: it does not begin with P5 or P2 and whitespace");
  }
  NetpbmText text(bytes);
  const std::uint32_t width = text.header_number();
  const std::uint32_t height = text.header_number();
  const std::uint32_t maxval = text.header_number();
  const GridSize size = checked_grid_header(width, height, maxval);
  const bool plain = bytes[1] == '2';
  SizedGrid grid =
      grid_of_pixels(size,
                     plain ? plain_pixels(text, size, bytes)
                           : binary_pixels(bytes.subspan(text.raster_start()), size, maxval),
                     maxval);
  if (grid.type() == SampleType::uint16 && text.marked_signed()) grid.shift_to(SampleType::int16);
  return grid;
}

// A uint8 grid with maxval 255, the 16-bit types with maxval 65535 (int16 shifted and marked).
Bytes write_pgm(const SizedGrid& grid) {
  const std::string header = written_header(grid.size(), grid.type());
  Bytes bytes(header.begin(), header.end());
  const Bytes pixels = written_pixels(grid);
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

}  // namespace gridkit

#include <string>
#include <vector>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/sample_codes.h"

namespace gridkit {

using gridsmooth::GRID_BYTES;
using gridsmooth::GRID_CELLS;
using gridsmooth::GRID_SIDE;

namespace {

constexpr std::string_view GRID_HEADER = "P5\n1024 1024\n65535\n";
constexpr std::uint32_t LARGEST_MAXVAL = 65535;
constexpr std::uint32_t NUMBER_CLAMP = 99999999;  // far above any size or sample a grid has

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
    value = 0;
    while (at_ < bytes_.size() && is_digit(bytes_[at_])) {
      value = std::min<std::uint32_t>(value * 10 + (bytes_[at_++] - '0'), NUMBER_CLAMP);
    }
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

 private:
  void skip_comment() {
    while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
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
};

void check_grid_header(std::uint32_t width, std::uint32_t height, std::uint32_t maxval) {
  if (maxval == 0 || maxval > LARGEST_MAXVAL) {
    throw FormatRefusal("has maxval " + std::to_string(maxval) +
                        "; the PGM format allows 1 to 65535");
  }
  if (width != GRID_SIDE || height != GRID_SIDE) {
    throw FormatRefusal("is a " + std::to_string(width) + " x " + std::to_string(height) +
                        " PGM; a grid needs 1024 x 1024");
  }
}

std::vector<std::uint32_t> plain_pixels(NetpbmText& text) {
  std::vector<std::uint32_t> pixels(GRID_CELLS);
  for (std::uint32_t& pixel : pixels) {
    if (!text.number(pixel)) throw FormatRefusal("has plain PGM pixels cut short or not numbers");
  }
  if (!text.at_end()) throw FormatRefusal("has more than 1024 x 1024 plain PGM pixels");
  return pixels;
}

// One byte a pixel up to maxval 255, two (big-endian) above.
std::vector<std::uint32_t> binary_pixels(ByteView raster, std::uint32_t maxval) {
  const std::size_t width = maxval < 256 ? 1 : 2;
  if (raster.size() != width * GRID_CELLS) {
    throw FormatRefusal("has " + std::to_string(raster.size()) +
                        " bytes of pixels after its header; a grid with maxval " +
                        std::to_string(maxval) + " needs " + std::to_string(width * GRID_CELLS));
  }
  std::vector<std::uint32_t> pixels(GRID_CELLS);
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    pixels[cell] = width == 1 ? raster[cell] : load_big_endian(&raster[2 * cell]);
  }
  return pixels;
}

// Pixels scale from 0 .. maxval to the full 16 bits, rounded: maxval 255 gives pixel * 257,
// as an 8-bit PNG does.
std::unique_ptr<Grid> grid_of_pixels(const std::vector<std::uint32_t>& pixels,
                                     std::uint32_t maxval) {
  auto grid = std::make_unique<Grid>();
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    const std::uint64_t pixel = pixels[cell];
    if (pixel > maxval) {
      throw FormatRefusal("has a pixel of " + std::to_string(pixel) + ", above its maxval " +
                          std::to_string(maxval));
    }
    grid->cells[cell] =
        sample_of_pixel(static_cast<std::uint16_t>((pixel * 65535 + maxval / 2) / maxval));
  }
  return grid;
}

}  // namespace

bool starts_like_pgm(ByteView bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '2') &&
         (is_netpbm_space(bytes[2]) || bytes[2] == '#');
}

std::unique_ptr<Grid> read_pgm(ByteView bytes) {
  if (!starts_like_pgm(bytes)) {
    throw FormatRefusal("is not a PGM: it does not begin with P5 or P2 and whitespace");
  }
  NetpbmText text(bytes);
  const std::uint32_t width = text.header_number();
  const std::uint32_t height = text.header_number();
  const std::uint32_t maxval = text.header_number();
  check_grid_header(width, height, maxval);
  const bool plain = bytes[1] == '2';
  return grid_of_pixels(
      plain ? plain_pixels(text) : binary_pixels(bytes.subspan(text.raster_start()), maxval),
      maxval);
}

Bytes write_pgm(const Grid& grid) {
  Bytes bytes(GRID_HEADER.begin(), GRID_HEADER.end());
  bytes.resize(GRID_HEADER.size() + GRID_BYTES);
  std::uint8_t* pixels = bytes.data() + GRID_HEADER.size();
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    store_big_endian(pixel_of_sample(grid.cells[cell]), &pixels[2 * cell]);
  }
  return bytes;
}

}  // namespace gridkit

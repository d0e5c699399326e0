#include <algorithm>
#include <cctype>
#include <string>

#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/sample_codes.h"

namespace gridkit {

using gridsmooth::GRID_BYTES;
using gridsmooth::GRID_CELLS;
using gridsmooth::GRID_SIDE;

namespace {

constexpr std::string_view GRID_HEADER = "P5\n1024 1024\n65535\n";
constexpr unsigned long MAXVAL = 65535;

// The header fields of netpbm: decimal numbers between whitespace and '#' comments.
class HeaderReader {
 public:
  explicit HeaderReader(ByteView bytes) : bytes_(bytes) {}

  unsigned long number() {
    skip_whitespace_and_comments();
    if (at_ == bytes_.size() || !std::isdigit(bytes_[at_])) {
      throw FormatRefusal("has a PGM header that is cut short or not a number");
    }
    unsigned long value = 0;
    while (at_ < bytes_.size() && std::isdigit(bytes_[at_])) {
      value = std::min(value * 10 + (bytes_[at_++] - '0'), 99999999ul);
    }
    return value;
  }

  // After maxval comes exactly one whitespace byte, then the pixels.
  std::size_t pixels_start() {
    if (at_ == bytes_.size() || !std::isspace(bytes_[at_])) {
      throw FormatRefusal("has a PGM header that does not end in whitespace");
    }
    return at_ + 1;
  }

 private:
  void skip_whitespace_and_comments() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
      } else if (std::isspace(bytes_[at_])) {
        ++at_;
      } else {
        return;
      }
    }
  }

  ByteView bytes_;
  std::size_t at_ = 2;  // after the magic number
};

}  // namespace

std::unique_ptr<Grid> read_pgm(ByteView bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '5') {
    throw FormatRefusal("is not a binary PGM: it does not begin with P5");
  }
  HeaderReader header(bytes);
  const unsigned long width = header.number();
  const unsigned long height = header.number();
  const unsigned long maxval = header.number();
  if (width != GRID_SIDE || height != GRID_SIDE || maxval != MAXVAL) {
    throw FormatRefusal("is a " + std::to_string(width) + " x " + std::to_string(height) +
                        " PGM with maxval " + std::to_string(maxval) +
                        "; a grid needs 1024 x 1024 with maxval 65535");
  }
  const ByteView pixels = bytes.subspan(header.pixels_start());
  if (pixels.size() != static_cast<std::size_t>(GRID_BYTES)) {
    throw FormatRefusal("has " + std::to_string(pixels.size()) +
                        " bytes of pixels after its header; a grid needs " +
                        std::to_string(GRID_BYTES));
  }
  auto grid = std::make_unique<Grid>();
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    grid->cells[cell] = sample_of_pixel(load_big_endian(&pixels[2 * cell]));
  }
  return grid;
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

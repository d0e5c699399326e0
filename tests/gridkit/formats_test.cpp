// The format readers and writers on bytes: exact round trips, agreement with a second PNG
// codec, and a refusal that says what was found for every kind of bad file.
#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/gridkit/libpng_images.h"
#include "tools/gridkit/core/generators.h"
#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit::testing {
namespace {

using gridsmooth::GRID_CELLS;

bool same_grid(const Grid& a, const Grid& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// Noise, and a checkerboard of the two extremes.
std::vector<std::unique_ptr<Grid>> telling_grids() {
  std::vector<std::unique_ptr<Grid>> grids;
  grids.push_back(noise_grid(11));
  grids.push_back(checkerboard_grid(-32768, 32767));
  return grids;
}

class RoundTrip : public ::testing::TestWithParam<GridFormat> {};

TEST_P(RoundTrip, GivesBackEverySample) {
  for (const auto& grid : telling_grids()) {
    const auto back = read_grid(GetParam(), write_grid(GetParam(), *grid));
    EXPECT_TRUE(same_grid(*grid, *back));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(GridFormat::raw, GridFormat::png, GridFormat::pgm,
                                           GridFormat::npy));

TEST(FormatFromName, TakesTheExtensionInAnyCase) {
  EXPECT_EQ(format_from_name("a/b.png"), GridFormat::png);
  EXPECT_EQ(format_from_name("B.PGM"), GridFormat::pgm);
  EXPECT_EQ(format_from_name("x.npy"), GridFormat::npy);
  EXPECT_EQ(format_from_name("x.npy.dat"), GridFormat::raw);
  EXPECT_EQ(format_from_name("png"), GridFormat::raw);
}

TEST(PngWithLibpng, DecodesWhatGridkitWritesAsSampleOffsetBy32768) {
  const auto grid = noise_grid(5);
  const DecodedPng decoded = decode_with_libpng(write_png(*grid));
  ASSERT_EQ(decoded.width, 1024u);
  ASSERT_EQ(decoded.height, 1024u);
  ASSERT_EQ(decoded.channels, 1u);
  ASSERT_EQ(decoded.samples.size(), static_cast<std::size_t>(GRID_CELLS));
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) {
    ASSERT_EQ(decoded.samples[cell], grid->cells[cell] + 32768) << "cell " << cell;
  }
}

TEST(PngWithLibpng, GridkitReadsSixteenBitsExactlyAndEightBitsScaled) {
  std::vector<std::uint16_t> pixels(GRID_CELLS);
  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell)
    pixels[cell] = static_cast<std::uint16_t>(cell * 7);
  const auto sixteen = read_png(encode_with_libpng(1024, 1024, PNG_FORMAT_LINEAR_Y, pixels));
  EXPECT_EQ(sixteen->cells[0], -32768);
  EXPECT_EQ(sixteen->cells[12345], static_cast<std::int16_t>((12345 * 7) - 32768));

  for (std::int32_t cell = 0; cell < GRID_CELLS; ++cell) pixels[cell] = cell % 256;
  const auto eight = read_png(encode_with_libpng(1024, 1024, PNG_FORMAT_GRAY, pixels));
  EXPECT_EQ(eight->cells[0], -32768);
  EXPECT_EQ(eight->cells[1], 257 - 32768);
  EXPECT_EQ(eight->cells[255], 32767);
}

struct BadFile {
  const char* name;
  GridFormat format;
  Bytes bytes;
  std::vector<std::string> message_parts;
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

Bytes with_text(std::string_view text, std::size_t data_bytes) {
  Bytes bytes(text.begin(), text.end());
  bytes.resize(bytes.size() + data_bytes);
  return bytes;
}

Bytes npy_with_header(std::string header, std::size_t data_bytes) {
  header.resize(118, ' ');
  header += '\n';
  std::string prefix = "\x93NUMPY";
  prefix += {'\x01', '\x00', static_cast<char>(header.size()), '\x00'};
  return with_text(prefix + header, data_bytes);
}

Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes with_flipped_byte(Bytes bytes, std::size_t at) {
  bytes[at] ^= 0x55;
  return bytes;
}

std::vector<BadFile> bad_files() {
  const auto grid = noise_grid(3);
  const Bytes png = write_png(*grid);
  const std::vector<std::uint16_t> small(512 * 512 * 3, 0);
  const std::size_t grid_bytes = gridsmooth::GRID_BYTES;
  const std::string grid_dict = "{'descr': '<i2', 'fortran_order': False, 'shape': (1024, 1024), }";
  return {
      {"RawOneByteShort", GridFormat::raw, Bytes(grid_bytes - 1), {"2097151 bytes", "2097152"}},
      {"RawEmpty", GridFormat::raw, Bytes(), {"has 0 bytes", "2097152"}},
      {"PngRgb",
       GridFormat::png,
       encode_with_libpng(512, 512, PNG_FORMAT_RGB, small),
       {"512 x 512", "RGB", "8-bit", "1024 x 1024 greyscale"}},
      {"PngWithAlpha",
       GridFormat::png,
       encode_with_libpng(16, 8, PNG_FORMAT_LINEAR_Y_ALPHA, small),
       {"16 x 8", "greyscale with alpha", "16-bit"}},
      {"PngCutShort", GridFormat::png, cut(png, png.size() / 2), {"not a readable PNG"}},
      {"PngCorruptData",
       GridFormat::png,
       with_flipped_byte(png, png.size() / 2),
       {"not a readable PNG"}},
      {"PngNotAPng", GridFormat::png, write_pgm(*grid), {"not a readable PNG"}},
      {"PgmPlain", GridFormat::pgm, with_text("P2\n1024 1024\n65535\n", 10), {"P5"}},
      {"PgmEightBit",
       GridFormat::pgm,
       with_text("P5\n1024 1024\n255\n", GRID_CELLS),
       {"maxval 255", "maxval 65535"}},
      {"PgmSmall",
       GridFormat::pgm,
       with_text("P5 512 # a comment\n512 65535\n", 2 * 512 * 512),
       {"512 x 512", "1024 x 1024"}},
      {"PgmShortPixels",
       GridFormat::pgm,
       with_text("P5\n1024 1024\n65535\n", grid_bytes - 2),
       {"2097150 bytes of pixels", "2097152"}},
      {"PgmCutHeader", GridFormat::pgm, with_text("P5\n1024 10", 0), {"cut short"}},
      {"NpyFloat",
       GridFormat::npy,
       npy_with_header("{'descr': '<f4', 'fortran_order': False, 'shape': (1024, 1024), }",
                       4 * GRID_CELLS),
       {"'<f4'", "int16"}},
      {"NpyShape",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (512, 2048), }",
                       grid_bytes),
       {"(512, 2048)", "(1024, 1024)"}},
      {"NpyOneAxis",
       GridFormat::npy,
       npy_with_header("{'descr': '<i2', 'fortran_order': False, 'shape': (1048576,), }",
                       grid_bytes),
       {"(1048576,)"}},
      {"NpyShortData",
       GridFormat::npy,
       npy_with_header(grid_dict, grid_bytes - 2),
       {"2097150 bytes of array data"}},
      {"NpyGarbledHeader",
       GridFormat::npy,
       npy_with_header("{'descr': <i2}", grid_bytes),
       {"header that cannot be read"}},
      {"NpyHeaderPastEnd",
       GridFormat::npy,
       cut(npy_with_header(grid_dict, 0), 60),
       {"header longer than the file"}},
      {"NpyNoMagic", GridFormat::npy, write_raw(*grid), {"not a .npy file"}},
  };
}

class Refusal : public ::testing::TestWithParam<BadFile> {};

TEST_P(Refusal, SaysWhatWasFoundAndWhatIsNeeded) {
  const BadFile& file = GetParam();
  try {
    read_grid(file.format, file.bytes);
    FAIL() << "read without complaint";
  } catch (const FormatRefusal& refusal) {
    for (const std::string& part : file.message_parts) {
      EXPECT_NE(std::string(refusal.what()).find(part), std::string::npos)
          << "message: " << refusal.what() << "\nlacks: " << part;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, Refusal, ::testing::ValuesIn(bad_files()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gridkit::testing

// Each format's limits as its row says them: the largest grids it holds, refused with the limit
// they pass, and a bound on its files that what the writer makes stays within.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/gridkit/formats/format_table.h"
#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit::testing {
namespace {

struct Shape {
  GridFormat format;
  GridSize size;
  SampleType type;
  std::size_t bands;
  const char* refusal;  // the end of its message; empty where the format holds the grid
  bool in_tiles = false;
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << format_row(shape.format).word << " " << shape.size.width << "x" << shape.size.height;
}

constexpr auto INT16 = SampleType::int16;
constexpr auto UINT8 = SampleType::uint8;
constexpr auto FLOAT32 = SampleType::float32;

// The largest grids gridkit holds (2^29 int16 cells) in a row, a column and a square, and the
// shapes at each format's own limits: a PNG's filter byte on every row, a TIFF strip's row.
const Shape SHAPES[] = {
    {GridFormat::raw, {536870912, 1}, INT16, 1, ""},
    {GridFormat::raw, {1, 536870912}, INT16, 1, ""},
    {GridFormat::pgm, {536870912, 1}, INT16, 1, ""},
    {GridFormat::pgm, {1, 536870912}, INT16, 1, ""},
    {GridFormat::pgm, {1, 1073741824}, UINT8, 1, ""},
    {GridFormat::npy, {536870912, 1}, INT16, 1, ""},
    {GridFormat::npy, {1, 268435456}, FLOAT32, 1, ""},
    {GridFormat::png, {536870912, 1}, INT16, 1, ""},
    {GridFormat::png, {23170, 23170}, INT16, 1, ""},
    {GridFormat::png, {64, 8388608}, INT16, 1, ""},
    {GridFormat::png, {1073741824, 1}, UINT8, 1, ""},
    {GridFormat::png,
     {32, 16777216},
     INT16,
     1,
     "a 32 x 16777216 grid of int16 samples cannot be written as PNG: its file may take "
     "1094779137 bytes, more than the 1090519040 gridkit reads back whole"},
    {GridFormat::png, {1, 536870912}, INT16, 1, "its file may take 1616904449 bytes"},
    {GridFormat::png, {1, 1073741824}, UINT8, 1, "its file may take 2155872513 bytes"},
    {GridFormat::tiff, {1, 536870912}, INT16, 1, ""},
    {GridFormat::tiff, {23170, 23170}, INT16, 1, ""},
    {GridFormat::tiff, {488064465, 1}, INT16, 1, ""},
    {GridFormat::tiff, {976128931, 1}, UINT8, 1, ""},
    {GridFormat::tiff, {8192, 8192}, FLOAT32, 4, ""},
    {GridFormat::tiff,
     {488064466, 1},
     INT16,
     1,
     "a 488064466 x 1 grid of int16 samples cannot be written as TIFF: its rows of 976128932 "
     "bytes are more than the 976128931 of the longest row gridkit writes in it"},
    {GridFormat::tiff, {536870912, 1}, INT16, 1, "its rows of 1073741824 bytes"},
    {GridFormat::tiff, {536870912, 1}, INT16, 1, "", true},
    {GridFormat::tiff, {268435456, 1}, FLOAT32, 1, "its rows of 1073741824 bytes"},
    {GridFormat::tiff, {244032233, 1}, INT16, 2, ""},  // a strip holds rows of one band
    {GridFormat::png, {64, 64}, FLOAT32, 1, "cannot be written as PNG, which holds"},
    {GridFormat::pgm, {64, 64}, INT16, 2, "a grid of 2 bands cannot be written as PGM"},
};

class FormatLimits : public ::testing::TestWithParam<Shape> {};

TEST_P(FormatLimits, HeldOrRefusedNamingTheLimit) {
  const Shape& shape = GetParam();
  const auto check = [&] {
    check_grid_fits(shape.format, shape.size, shape.type, shape.bands, shape.in_tiles);
  };
  if (std::string(shape.refusal).empty()) {
    EXPECT_NO_THROW(check());
    EXPECT_LE(largest_file(shape.format, shape.size, shape.type, shape.bands), LARGEST_INPUT);
    return;
  }
  try {
    check();
    ADD_FAILURE() << "held";
  } catch (const FormatRefusal& refusal) {
    EXPECT_NE(std::string(refusal.what()).find(shape.refusal), std::string::npos) << refusal.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FormatLimits, ::testing::ValuesIn(SHAPES));

// Samples that do not compress, so that a file is as large as its format makes it.
SizedGrid incompressible_grid(GridSize size, SampleType type) {
  SizedGrid grid(size, type);
  std::mt19937 random(static_cast<unsigned>(size.width * 7 + size.height));
  for (std::uint8_t& byte : grid.bytes()) byte = static_cast<std::uint8_t>(random());
  if (type == FLOAT32) {
    // Finite values only, so that the grid read back compares equal.
    for (std::size_t at = 3; at < grid.bytes().size(); at += 4) grid.bytes()[at] &= 0x3F;
  }
  return grid;
}

// What each writer makes of the worst grids, a row, a column and a block, stays within its
// row's bound, and reads back as the same grid.
TEST(FormatFiles, StayWithinTheirBoundAndReadBack) {
  for (const FormatRow& row : format_rows()) {
    for (const SampleType type : row.holds) {
      for (const GridSize size : {GridSize{300000, 1}, GridSize{1, 300000}, GridSize{547, 548}}) {
        const SizedGrid grid = incompressible_grid(size, type);
        const Bytes file = write_grid(row.format, {grid, {}}, {type, std::endian::little});
        EXPECT_LE(file.size(), largest_file(row.format, size, type, 1))
            << row.word << " " << size.width << "x" << size.height;
        EXPECT_EQ(read_grid(row.format, file, {size, {type, std::endian::little}}).bands.first(),
                  grid)
            << row.word << " " << size.width << "x" << size.height;
      }
    }
  }
}

}  // namespace
}  // namespace gridkit::testing

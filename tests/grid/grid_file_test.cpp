// The file layout: sample encodings and positions in the byte image, and a pass from file bytes
// to file bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "grid/grid_file.h"
#include "tests/grid/grid_test_support.h"

namespace gridsmooth::testing {
namespace {

using Image = std::vector<std::uint8_t>;  // a grid file's bytes
using GridFile = ZeroedGrids;

// Copies exactly GRID_BYTES, so the image must hold at least that many. The conversion must come
// second: until it has run, the cells hold the file's byte order, not sample values.
void read_image(const Image& image, Grid& grid) {
  std::memcpy(&grid, image.data(), GRID_BYTES);
  grid_from_file_layout(grid);
}

// Converts the caller's own grid in place before copying it out. Afterwards that grid is in file
// order, so its cells must not be read as samples until they are converted back.
Image write_image(Grid& grid) {
  grid_to_file_layout(grid);
  Image image(GRID_BYTES);
  std::memcpy(image.data(), &grid, GRID_BYTES);
  return image;
}

struct Encoding {
  std::int16_t value;
  std::uint8_t low;
  std::uint8_t high;
};

// Two's complement with the low byte first: 1000 is 0x03E8, stored as E8 03, and -250 is 0xFF06,
// stored as 06 FF.
const Encoding ENCODINGS[] = {{1000, 0xE8, 0x03},  {250, 0xFA, 0x00},   {-2, 0xFE, 0xFF},
                              {-250, 0x06, 0xFF},  {-1000, 0x18, 0xFC}, {32767, 0xFF, 0x7F},
                              {-32768, 0x00, 0x80}};

TEST_F(GridFile, SamplesAreLittleEndianWordsInBothDirections) {
  for (const Encoding& e : ENCODINGS) {
    SCOPED_TRACE(e.value);
    Image image(GRID_BYTES);
    image[0] = e.low;
    image[1] = e.high;
    read_image(image, source_grid);
    EXPECT_EQ(source_grid.cells[0], e.value);

    result_grid.cells[0] = e.value;
    const Image written = write_image(result_grid);
    EXPECT_EQ(written[0], e.low);
    EXPECT_EQ(written[1], e.high);
  }
}

struct Position {
  std::int32_t row;
  std::int32_t column;
  std::size_t offset;
};

TEST_F(GridFile, SamplesLieRowByRowAtTwiceTheirCellIndex) {
  // The offset is 2 * (row * 1024 + column): row 1, column 0 gives 2048, and the last cell gives 2
  // * 1048575 = 2097150.
  const Position positions[] = {{0, 0, 0},
                                {0, 1, 2},
                                {0, 1023, 2046},
                                {1, 0, 2048},
                                {1023, 0, 2 * 1023 * 1024},
                                {1023, 1023, 2097152 - 2}};
  for (const Position& p : positions) {
    SCOPED_TRACE(p.offset);
    // The previous round left its sample behind, and its grid in file order, so each position
    // starts from zeros.
    zero_grids();
    // set_source takes the column first, while Position lists the row first.
    set_source(p.column, p.row, 0x1234);
    const Image image = write_image(source_grid);
    EXPECT_EQ(image[p.offset], 0x34);
    EXPECT_EQ(image[p.offset + 1], 0x12);
  }
}

struct FileCase {
  std::uint8_t first_low;
  std::uint8_t first_high;
  std::uint8_t quarter_low;
  std::uint8_t quarter_high;
};

TEST_F(GridFile, OneSampleInTheFileBecomesFourQuartersInTheOutput) {
  const FileCase cases[] = {{0xE8, 0x03, 0xFA, 0x00}, {0x18, 0xFC, 0x06, 0xFF}};
  // The neighbours of cell (0, 0): column 1 at byte 2, column 1023 across the seam at 2046, row 1
  // at 2048, and row 1023 across the other seam. Each receives 1000 / 4 = 250, or -1000 / 4 =
  // -250.
  const std::size_t quarter_offsets[] = {2, 2046, 2048, 2 * 1023 * 1024};
  for (const FileCase& c : cases) {
    Image expected(GRID_BYTES);
    for (const std::size_t offset : quarter_offsets) {
      expected[offset] = c.quarter_low;
      expected[offset + 1] = c.quarter_high;
    }
    Image input(GRID_BYTES);
    input[0] = c.first_low;
    input[1] = c.first_high;

    read_image(input, source_grid);
    smooth_pass(source_grid, result_grid);
    // Compares whole images, so a stray nonzero byte outside the four quarters fails too.
    EXPECT_TRUE(write_image(result_grid) == expected)
        << "for first bytes " << +c.first_low << " " << +c.first_high;
  }
}

TEST_F(GridFile, SwappingReversesTheBytesOfEverySample) {
  source_grid.cells[0] = 0x1234;
  // The first and last cells together show that the swap covers both ends of the grid. -2 is
  // 0xFFFE and becomes 0xFEFF, and a second swap must restore both values.
  source_grid.cells[GRID_CELLS - 1] = -2;
  swap_sample_bytes(source_grid);
  EXPECT_EQ(source_grid.cells[0], 0x3412);
  EXPECT_EQ(source_grid.cells[GRID_CELLS - 1], static_cast<std::int16_t>(0xFEFF));
  EXPECT_EQ(source_grid.cells[1], 0);
  swap_sample_bytes(source_grid);
  EXPECT_EQ(source_grid.cells[0], 0x1234);
  EXPECT_EQ(source_grid.cells[GRID_CELLS - 1], -2);
}

}  // namespace
}  // namespace gridsmooth::testing

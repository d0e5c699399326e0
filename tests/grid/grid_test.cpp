// The definition: periodic addressing, the division toward zero, and whole-grid patterns whose
// results are known, held for the per-cell definition and for every fast pass.
#include <cstdint>

#include "tests/grid/grid_test_support.h"

namespace gridsmooth::testing {
namespace {

struct IndexCase {
  std::int32_t column;
  std::int32_t row;
  std::int32_t index;
};

// Negative coordinates wrap upward rather than mirror: column -1025 + 2 * 1024 = 1023, and row
// 1025 becomes 1. INT32_MIN is a multiple of 1024, so it lands on column 0, while INT32_MAX is one
// below such a multiple and lands on row 1023.
TEST(CellIndex, WrapsAnyColumnAndRowOntoTheGrid) {
  const IndexCase cases[] = {
      {0, 0, 0},
      {5, 7, 7 * 1024 + 5},
      {-1, 0, 1023},
      {1024, 0, 0},
      {0, -1, 1023 * 1024},
      {-1, -1, 1048575},
      {1023, 1023, 1048575},
      {-1025, 1025, 1023 + 1024},
      {INT32_MIN, INT32_MAX, 1023 * 1024},
  };
  for (const IndexCase& c : cases) {
    EXPECT_EQ(cell_index(c.column, c.row), c.index) << c.column << ", " << c.row;
  }
}

using NeighbourMean = ZeroedGrids;

// Column INT32_MAX wraps to 1023 and row INT32_MIN to 0, so both calls name the same cell. Its
// neighbours add up to 400 + 40 + 4000 + 4 = 4444, and a quarter of that is 1111. The four values
// differ in magnitude, so a neighbour missed or taken twice changes the mean. A plain signed
// column + 1 or row - 1 would overflow at these coordinates.
TEST_F(NeighbourMean, WrapsAtTheExtremeCoordinates) {
  set_source(1022, 0, 400);
  set_source(0, 0, 40);
  set_source(1023, 1023, 4000);
  set_source(1023, 1, 4);
  EXPECT_EQ(neighbour_mean(INT32_MAX, INT32_MIN), 1111);
  EXPECT_EQ(neighbour_mean(1023, 0), 1111);
}

struct Neighbours {
  std::int16_t left;
  std::int16_t right;
  std::int16_t up;
  std::int16_t down;
  // The sum divided by four with the fraction dropped: 100 - 1 - 1 - 1 = 97 gives 24, and -2 - 1 -
  // 1 - 1 = -5 gives -1, where rounding down would give -2.
  std::int16_t mean;
};

// Sums around zero tell truncation from rounding toward minus infinity.
const Neighbours DIVISION_TABLE[] = {
    {-1, 0, 0, 0, 0},  // a lone 0xFFFF is -1, not 65535
    {-1, -1, -1, 0, 0},
    {-1, -1, -1, -1, -1},  // four times 0xFFFF gives 0xFFFF
    {-2, -1, -1, -1, -1},
    {-4, -1, -1, -1, -1},
    {3, 0, 0, 0, 0},
    {2, 1, 1, 1, 1},
    {100, -1, -1, -1, 24},
    {-32768, -32768, -32768, -32768, -32768},
    {32767, 32767, 32767, 32767, 32767},
    {-32768, 32767, -32768, 32767, 0},
    {-32768, -32768, -32768, 32767, -16384},
    {-32768, -32768, -32768, -32767, -32767},
    {32767, 32767, 32767, 32766, 32766},
};

struct Cell {
  std::int32_t column;
  std::int32_t row;
};

// Inside a row, on the seams and corners, and where the last vector of a row overlaps.
const Cell PLACES[] = {{10, 20}, {0, 0}, {1023, 1023}, {1023, 500}, {1, 1022}, {1007, 3}};

class EveryPass : public EachKernel {
 protected:
  // Takes a callable from (column, row) to the wanted sample and checks the whole result grid, not
  // just the cells a test has set.
  template <typename Expected>
  void expect_result(Expected expected) {
    std::int32_t mismatches = 0;
    for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
      for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
        const std::int16_t want = expected(column, row);
        // The count goes up only when the values differ, because && skips its right side
        // otherwise. Only the first difference is printed, which keeps a broken pass from
        // reporting up to a million cells, and the total is checked after the loops.
        if (result_at(column, row) != want && mismatches++ == 0) {
          ADD_FAILURE() << "first mismatch at column " << column << ", row " << row << ": "
                        << result_at(column, row) << " instead of " << want;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
};

TEST_P(EveryPass, DividesNeighbourSumsTowardZero) {
  for (const Cell& place : PLACES) {
    for (const Neighbours& n : DIVISION_TABLE) {
      // Neighbours set for the previous place or table row would otherwise enter this sum.
      zero_grids();
      set_source(place.column, place.row, 12345);  // the cell itself takes no part
      // At the edges these coordinates are -1 or 1024, and set_source wraps them through
      // cell_index. The place {0, 0} therefore puts its left neighbour in column 1023.
      set_source(place.column - 1, place.row, n.left);
      set_source(place.column + 1, place.row, n.right);
      set_source(place.column, place.row - 1, n.up);
      set_source(place.column, place.row + 1, n.down);
      run_pass();
      EXPECT_EQ(result_at(place.column, place.row), n.mean)
          << "at " << place.column << ", " << place.row << " with " << n.left << " " << n.right
          << " " << n.up << " " << n.down;
    }
  }
}

// Four times 32767 is 131068 and four times -32768 is -131072, both outside 16 bits, so a pass
// that adds in 16-bit lanes without care for the carry fails here.
TEST_P(EveryPass, UniformGridKeepsItsValue) {
  for (const std::int16_t value : {0, 1, -1, 12345, 32767, -32768}) {
    SCOPED_TRACE(value);
    for (std::int16_t& sample : source_grid.cells) sample = value;
    run_pass();
    expect_result([value](std::int32_t, std::int32_t) { return value; });
  }
}

// The quarters are cut toward zero: -7 / 4 gives -1, -3 / 4 gives 0 and 32767 / 4 gives 8191. The
// corner itself must become 0, since a cell takes no part in its own mean.
TEST_P(EveryPass, SampleAtTheCornerReachesExactlyItsFourNeighbours) {
  const std::int16_t cases[][2] = {{100, 25}, {-7, -1},      {3, 0},
                                   {-3, 0},   {32767, 8191}, {-32768, -8192}};
  for (const auto& [value, quarter] : cases) {
    SCOPED_TRACE(value);
    zero_grids();
    set_source(0, 0, value);
    run_pass();
    expect_result([quarter](std::int32_t column, std::int32_t row) -> std::int16_t {
      const bool neighbour = (row == 0 && (column == 1 || column == 1023)) ||
                             (column == 0 && (row == 1 || row == 1023));
      return neighbour ? quarter : 0;
    });
  }
}

// All four neighbours of a cell have the opposite parity, so their mean is exactly the other
// value. This also holds across the seams because the side, 1024, is even.
TEST_P(EveryPass, CheckerboardSwapsItsTwoValuesAcrossTheSeams) {
  const std::int16_t cases[][2] = {{32767, -32768}, {-32768, 32767}, {7, -3}};
  for (const auto& [even, odd] : cases) {
    SCOPED_TRACE(even);
    for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
      for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
        set_source(column, row, (column + row) % 2 == 0 ? even : odd);
      }
    }
    run_pass();
    expect_result([even, odd](std::int32_t column, std::int32_t row) {
      return (column + row) % 2 == 0 ? odd : even;
    });
  }
}

// The per-cell definition runs as a parameter of its own, so a wrong expectation in these tests
// shows against it as well as against the kernels.
INSTANTIATE_TEST_SUITE_P(Passes, EveryPass, ::testing::ValuesIn(definition_and_kernels()),
                         pass_name);

}  // namespace
}  // namespace gridsmooth::testing

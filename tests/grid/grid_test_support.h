// What the grid tests share: the passes under test, the per-cell definition they are held to,
// and a fixture that starts every test from zeroed grids.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "grid/grid.h"
#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth::testing {

struct PassUnderTest {
  const char* name;
  void (*run)(const Grid& source, Grid& result);
};

// The program flow's loop: `neighbour_mean` for every cell of `source_grid`.
inline void per_cell_pass(const Grid&, Grid& result) {
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
      result.cells[cell_index(column, row)] =
          static_cast<std::int16_t>(neighbour_mean(column, row));
    }
  }
}

inline const PassUnderTest PER_CELL{"PerCell", per_cell_pass};
inline const PassUnderTest PLAIN{"Plain", smooth_pass_plain};
inline const PassUnderTest DISPATCHED{"Dispatched", smooth_pass};

// Names the parameter in test names and messages, instead of its bytes.
inline void PrintTo(const PassUnderTest& pass, std::ostream* out) { *out << pass.name; }

inline std::string pass_name(const ::testing::TestParamInfo<PassUnderTest>& info) {
  return info.param.name;
}

class ZeroedGrids : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&source_grid, 0, sizeof source_grid);
    std::memset(&result_grid, 0, sizeof result_grid);
  }

  static void set_source(std::int32_t column, std::int32_t row, std::int16_t value) {
    source_grid.cells[cell_index(column, row)] = value;
  }

  static std::int16_t result_at(std::int32_t column, std::int32_t row) {
    return result_grid.cells[cell_index(column, row)];
  }
};

}  // namespace gridsmooth::testing

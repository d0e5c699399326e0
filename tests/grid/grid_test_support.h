// What the grid tests share: the kernels under test beside the per-cell definition they are
// held to, and fixtures that start every test from zeroed grids.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

// Names the parameter in test names and messages, instead of its bytes.
inline void PrintTo(const PassKernel& kernel, std::ostream* out) { *out << kernel.name; }

namespace testing {

inline std::string kernel_name(const ::testing::TestParamInfo<PassKernel>& info) {
  return info.param.name;
}

// The definition in a kernel's shape, for tests whose source is `source_grid`.
inline const PassKernel PER_CELL{"per_cell",
                                 [](const Grid&, Grid& result) { smooth_cell_by_cell(result); },
                                 [] { return true; }};

inline std::vector<PassKernel> definition_and_kernels() {
  std::vector<PassKernel> passes{PER_CELL};
  passes.insert(passes.end(), pass_kernels().begin(), pass_kernels().end());
  return passes;
}

class ZeroedGrids : public ::testing::Test {
 protected:
  void SetUp() override { zero_grids(); }

  static void zero_grids() {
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

// A test for each kernel of the table; one this processor cannot run is skipped, and says so.
class EachKernel : public ZeroedGrids, public ::testing::WithParamInterface<PassKernel> {
 protected:
  void SetUp() override {
    if (!GetParam().runs_here()) {
      GTEST_SKIP() << "the " << GetParam().name << " kernel cannot run on this processor";
    }
    ZeroedGrids::SetUp();
  }

  void run_pass() { GetParam().run(source_grid, result_grid); }
};

}  // namespace testing
}  // namespace gridsmooth

// What the grid tests share: the kernels under test beside the per-cell definition they are
// held to, and fixtures that start every test from zeroed grids.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid.h"
#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"
#include "grid/tool_pass.h"

namespace gridsmooth::testing {

// A pass over the tool's grids: a kernel of the table at 1024 x 1024, the tool's own rows or
// pass, or the per-cell definition, whose source is always `source_grid`.
struct ToolPass {
  std::string name;
  const PassKernel* kernel;  // none: the per-cell definition
  // The tool's own rows, which run where `kernel` runs.
  void (*own_rows)(const Grid& source, Grid& result) = nullptr;

  bool runs_here() const { return kernel == nullptr || kernel->runs_here(); }

  void run(const Grid& source, Grid& result) const {
    if (own_rows != nullptr) {
      own_rows(source, result);
    } else if (kernel == nullptr) {
      smooth_cell_by_cell(result);
    } else {
      smooth_pass_with(*kernel, GridView{source.cells, GRID_SIDE, GRID_SIDE, SampleType::int16},
                       result.cells, {});
    }
  }
};

// Names the parameter in test names and messages, instead of its bytes.
inline void PrintTo(const ToolPass& pass, std::ostream* out) { *out << pass.name; }

inline std::string pass_name(const ::testing::TestParamInfo<ToolPass>& info) {
  return info.param.name;
}

inline std::vector<ToolPass> kernels_at_tool_size() {
  std::vector<ToolPass> passes;
  for (const PassKernel& kernel : pass_kernels()) {
    passes.push_back({kernel.name, &kernel});
#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
    if (std::string_view(kernel.name) == "avx2") {
      passes.push_back({"tool_rows_avx2", &kernel, smooth_tool_grid_avx2});
    }
#endif
  }
  // The tool's pass, by the way it takes on this processor.
  passes.push_back({"tool_pass", &chosen_pass_kernel(), smooth_pass});
  return passes;
}

inline std::vector<ToolPass> definition_and_kernels() {
  std::vector<ToolPass> passes{{"per_cell", nullptr}};
  for (const ToolPass& pass : kernels_at_tool_size()) passes.push_back(pass);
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
class EachKernel : public ZeroedGrids, public ::testing::WithParamInterface<ToolPass> {
 protected:
  void SetUp() override {
    if (!GetParam().runs_here()) {
      GTEST_SKIP() << "the " << GetParam().name << " kernel cannot run on this processor";
    }
    ZeroedGrids::SetUp();
  }

  void run_pass() { GetParam().run(source_grid, result_grid); }
};

}  // namespace gridsmooth::testing

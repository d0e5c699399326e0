// A fresh folder per test, with gridkit and gridsmooth run inside it, so that tests name files
// plainly.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit::testing {

using gridsmooth::testing::ProgramRun;
using gridsmooth::testing::run_program;

// gridsmooth's own grid size, and its raw file of a grid.
inline constexpr GridSize TOOL_SIZE{1024, 1024};
inline Bytes tool_raw(const SizedGrid& grid) { return encode_raw(grid, RawLayout::i16le); }

class GridkitFolder : public ::testing::Test {
 protected:
  void write(const std::string& name, const Bytes& bytes) const;
  Bytes read(const std::string& name) const;
  // Every name in the folder, hidden ones included.
  std::set<std::string> entries() const;

  ProgramRun gridkit(const std::vector<std::string>& arguments) const;
  ProgramRun gridsmooth(const std::string& input, const std::string& output) const;

  gridsmooth::testing::TempFolder folder_;
};

}  // namespace gridkit::testing

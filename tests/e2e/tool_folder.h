// A fresh temporary folder per test, and the tool run on files in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/grid_files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace gridsmooth::testing {

class ToolFolder : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.file(name); }
  void write(const std::string& name, const std::string& bytes) const {
    folder_.write(name, bytes);
  }
  std::string read(const std::string& name) const { return folder_.read(name); }
  bool exists(const std::string& name) const;
  std::vector<std::string> folder_entries() const;

  static ProgramRun smooth(const std::vector<std::string>& arguments,
                           StandardOutput output = StandardOutput::pipe) {
    return run_program(GRIDSMOOTH_EXE, arguments, output);
  }

  testing::TempFolder folder_;
};

// Checks that `output` is the report of a run-time error `code` whose back trace holds
// `return_addresses` lines after the site, and returns its site (8 hexadecimal digits).
std::string expect_report(const std::string& output, std::uint32_t code,
                          std::size_t return_addresses);

// Checks that `output` is the four-line report of a run-time error `code` raised in the main
// body, and returns its site (8 hexadecimal digits).
inline std::string expect_main_body_report(const std::string& output, std::uint32_t code) {
  return expect_report(output, code, 1);
}

}  // namespace gridsmooth::testing

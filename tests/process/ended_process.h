// A fixture for tests whose statement ends the process: the child writes its report into a
// file in the working folder, which the test reads once the child has ended. Children of one
// test write files of their own, because on win32 each child runs the whole test body again
// up to its own statement.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridsmooth::testing {

class EndedProcess : public ::testing::Test {
 protected:
  static constexpr int REPORT_FILES = 2;

  void SetUp() override;
  void TearDown() override;

  // In the child: binds `report_output` to report file `index`.
  void report_into_file(int index = 0) const;
  // In the parent: the report as the child left it (a missing file is not an empty report).
  std::string report(int index = 0) const;
  // The report's lines without their CR LF; empty when the report does not end in an empty line.
  std::vector<std::string> report_lines(int index = 0) const;

 private:
  std::string path(int index) const;

  std::string test_name_;
};

}  // namespace gridsmooth::testing

// A fixture for tests whose statement ends the process: the child writes its report into a
// file of its own in the working folder, which the test reads once the child has ended.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridsmooth {

class EndedProcess : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // In the child: binds `report_output` to the report file.
  void report_into_file() const;
  // In the parent: the report as the child left it.
  std::string report() const;
  // The report's lines without their CR LF; empty when the report does not end in an empty line.
  std::vector<std::string> report_lines() const;

 private:
  std::string path_;
};

}  // namespace gridsmooth

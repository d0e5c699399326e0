#include "runtime/report_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_report.h"
#include "runtime/io_status.h"

namespace gridsmooth {
namespace {

using ReportOutputTest = CapturedReport;

struct LineCase {
  std::size_t text_length;
  std::vector<std::size_t> write_sizes;
};

TEST_F(ReportOutputTest, HandsOverWhenFullAndAtEveryLineEnd) {
  const LineCase cases[] = {
      {0, {2}},          {10, {12}},          {254, {256}},
      {255, {256, 1}},   {256, {256, 2}},     {300, {256, 46}},
      {600, {256, 256, 90}},
  };
  for (const LineCase& line : cases) {
    SCOPED_TRACE(line.text_length);
    writes.clear();
    const std::string text(line.text_length, 'x');
    report_write(text);
    report_write_line_end();
    std::vector<std::size_t> sizes;
    for (const std::string& write : writes) sizes.push_back(write.size());
    EXPECT_EQ(sizes, line.write_sizes);
    EXPECT_EQ(CapturedReport::text(), text + "\r\n");
  }
}

TEST_F(ReportOutputTest, EachLineArrivesInOneWrite) {
  report_write("first");
  report_write(" line");
  report_write_line_end();
  report_write("second");
  EXPECT_EQ(writes, std::vector<std::string>{"first line\r\n"});
  report_write_line_end();
  report_write_line_end();
  EXPECT_EQ(writes, (std::vector<std::string>{"first line\r\n", "second\r\n", "\r\n"}));
  EXPECT_EQ(io_status, 0);
}

TEST_F(ReportOutputTest, WritesNothingWhileStatusPending) {
  io_status = 5;
  report_write(std::string(300, 'x'));
  report_write_decimal(12);
  report_write_hex(12);
  report_write_line_end();
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(io_status, 5);
}

TEST_F(ReportOutputTest, FailedOrShortWriteSets101AndLaterWritesAreSkipped) {
  for (const WriteOutcome outcome : {WriteOutcome::failed, WriteOutcome::short_by_one}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    writes.clear();
    io_status = 0;
    write_outcome = outcome;
    report_write("lost");
    report_write_line_end();
    EXPECT_EQ(io_status, 101);
    write_outcome = WriteOutcome::complete;
    report_write("after");
    report_write_line_end();
    EXPECT_EQ(writes, std::vector<std::string>{"lost\r\n"});
    EXPECT_EQ(io_status, 101);
  }
}

TEST_F(ReportOutputTest, FailureWhenFullDropsTheRestOfTheText) {
  write_outcome = WriteOutcome::failed;
  report_write(std::string(600, 'x'));
  report_write_line_end();
  EXPECT_EQ(writes.size(), 1u);
  EXPECT_EQ(io_status, 101);
}

TEST_F(ReportOutputTest, FormatsDecimalWithoutPaddingOrSign) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "0"}, {2, "2"}, {100, "100"}, {65535, "65535"}, {4294967295u, "4294967295"}};
  for (const auto& [value, digits] : cases) {
    writes.clear();
    report_write_decimal(value);
    report_write_line_end();
    EXPECT_EQ(CapturedReport::text(), std::string(digits) + "\r\n");
  }
}

TEST_F(ReportOutputTest, FormatsHexAsEightUpperCaseDigits) {
  const std::pair<std::uint32_t, const char*> cases[] = {{0, "00000000"},
                                                         {0xF, "0000000F"},
                                                         {0x0040ABCD, "0040ABCD"},
                                                         {0x12345678, "12345678"},
                                                         {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& [value, digits] : cases) {
    writes.clear();
    report_write_hex(value);
    report_write_line_end();
    EXPECT_EQ(CapturedReport::text(), std::string(digits) + "\r\n");
  }
}

}  // namespace
}  // namespace gridsmooth

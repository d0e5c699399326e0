#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_report.h"
#include "runtime/io_status.h"
#include "runtime/run_error.h"

namespace gridsmooth {
namespace {

using ErrorReportTest = CapturedReport;

const StackBounds WHOLE_RANGE{0, ~std::uintptr_t{0}};

std::string write_call(const std::string& text) { return "WriteFile " + text; }

// The file type that limits the back trace is asked for by its first step, after the site line.
TEST_F(ErrorReportTest, WritesEachLineInOneCallAndAsksTheFileTypeAfterTheSiteLine) {
  FrameRecord chain[3];
  chain[0] = {&chain[1], 0x00401000};
  chain[1] = {&chain[2], 0x0040200F};
  chain[2] = {nullptr, 0x7FFFFFFE};
  write_error_report(2, 0x0040ABCD, &chain[0], WHOLE_RANGE);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       write_call(report_header(2, 0x0040ABCD)),
                       write_call(address_line(0x0040ABCD)), "GetFileType",
                       write_call(address_line(0x00401000)), write_call(address_line(0x0040200F)),
                       write_call(address_line(0x7FFFFFFE)), write_call("\r\n")}));
}

TEST_F(ErrorReportTest, PrintsTheCodeInDecimal) {
  for (const std::uint16_t code : {2, 101, 216, 1234, 65535}) {
    writes.clear();
    write_error_report(code, 0x0000000F, nullptr, WHOLE_RANGE);
    EXPECT_EQ(CapturedReport::text(),
              report_header(code, 0x0000000F) + address_line(0x0000000F) + "\r\n");
  }
}

TEST_F(ErrorReportTest, SiteZeroIsPrinted) {
  write_error_report(216, 0, nullptr, WHOLE_RANGE);
  EXPECT_EQ(CapturedReport::text(), report_header(216, 0) + address_line(0) + "\r\n");
}

TEST_F(ErrorReportTest, AsksForTheFileTypeToChooseTheLimit) {
  std::vector<FrameRecord> chain(20);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    chain[i] = {i + 1 < chain.size() ? &chain[i + 1] : nullptr, 0x1000 + i};
  }
  for (const auto& [type, trace_lines] :
       {std::pair{OS_FILE_TYPE_CHAR, 9u}, std::pair{OS_FILE_TYPE_DISK, 20u}}) {
    writes.clear();
    file_type = type;
    write_error_report(3, 0x0040ABCD, chain.data(), WHOLE_RANGE);
    EXPECT_EQ(writes.size(), 2 + trace_lines + 1);
  }
}

TEST_F(ErrorReportTest, FailedWriteSkipsTheRestOfTheReport) {
  write_outcome = WriteOutcome::failed;
  write_error_report(2, 0x0040ABCD, nullptr, WHOLE_RANGE);
  EXPECT_EQ(writes.size(), 1u);
  EXPECT_EQ(io_status, 101);
}

}  // namespace
}  // namespace gridsmooth

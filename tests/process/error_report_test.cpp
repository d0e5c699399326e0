#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_report.h"
#include "runtime/io_status.h"
#include "runtime/run_error.h"
#include "tests/support/pending_status.h"

namespace gridsmooth::testing {
namespace {

using ErrorReportTest = CapturedReport;

const StackBounds WHOLE_RANGE{0, ~std::uintptr_t{0}};

std::string write_call(const std::string& text) { return "WriteFile " + text; }

// The calls that reach the system for one report: each line in one write, the file type that
// limits the back trace asked for once, by its first step after the site line; after a failed
// write nothing more is written. The formatting of the numbers and the limits of the trace are
// the report stream's and the back trace's own tests.
TEST_F(ErrorReportTest, WritesEachLineInOneCallAndAsksTheFileTypeAfterTheSiteLine) {
  FrameRecord chain[3];
  chain[0] = {&chain[1], 0x00401000};
  chain[1] = {&chain[2], 0x0040200F};
  chain[2] = {nullptr, 0x7FFFFFFE};
  struct Case {
    const char* what;
    std::uint16_t code;
    std::uintptr_t site;
    const FrameRecord* frame;
    WriteOutcome outcome;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a chain of three records",
       2,
       0x0040ABCD,
       &chain[0],
       WriteOutcome::complete,
       {write_call(report_header(2, 0x0040ABCD)), write_call(address_line(0x0040ABCD)),
        "GetFileType", write_call(address_line(0x00401000)), write_call(address_line(0x0040200F)),
        write_call(address_line(0x7FFFFFFE)), write_call("\r\n")}},
      // A call through a null pointer: still an error, still reported.
      {"no frame record, site 0",
       216,
       0,
       nullptr,
       WriteOutcome::complete,
       {write_call(report_header(216, 0)), write_call(address_line(0)), "GetFileType",
        write_call("\r\n")}},
      {"the largest code",
       65535,
       0x0000000F,
       nullptr,
       WriteOutcome::complete,
       {write_call(report_header(65535, 0x0000000F)), write_call(address_line(0x0000000F)),
        "GetFileType", write_call("\r\n")}},
      {"the first write fails",
       2,
       0x0040ABCD,
       &chain[0],
       WriteOutcome::failed,
       {write_call(report_header(2, 0x0040ABCD)), "GetFileType"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    clear_pending_status();
    write_outcome = c.outcome;
    write_error_report(c.code, c.site, c.frame, WHOLE_RANGE);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(io_status, c.outcome == WriteOutcome::complete ? 0 : 101);
  }
}

}  // namespace
}  // namespace gridsmooth::testing

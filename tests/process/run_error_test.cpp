/*
 * Exercises how the process ends, on a normal exit, on a pending I/O status and on a direct
 * `run_error`. Each ending runs inside `EXPECT_EXIT`, so a child process dies and the test process
 * survives to check the result. The child sends its report to a file before it ends, and the
 * parent reads that file back afterwards, since nothing the child changes in memory reaches the
 * parent.
 */
#include "runtime/run_error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "captured_report.h"
#include "ended_process.h"
#include "runtime/io_status.h"
#include "runtime/report_output.h"
#include "tests/support/pending_status.h"

namespace gridsmooth::testing {
namespace {

using ::testing::ExitedWithCode;
using RunErrorTest = EndedProcess;

// The 8 hexadecimal digits of a line that should read `prefix` + 8 digits.
std::string digits_after(const std::string& line, const std::string& prefix) {
  // `EXPECT_` rather than `ASSERT_`, which cannot be used in a function that returns a value. For
  // "Runtime error 2 at 0x" (21 characters) the line must be 29 long.
  EXPECT_EQ(line.substr(0, prefix.size()), prefix);
  EXPECT_EQ(line.size(), prefix.size() + 8);
  return line.substr(prefix.size());
}

// Two checks in one routine, each with a status of its own.
[[gnu::noinline]] void check_twice(std::uint16_t first, std::uint16_t second) {
  io_status = first;
  check_io();
  // Reached only when `first` is 0, because a nonzero status ends the process in the check above.
  io_status = second;
  check_io();
}

using CheckIoTest = NoStatusPending;

TEST_F(CheckIoTest, WithoutPendingStatusChangesNothing) {
  // No child process here: a check that ended the process would take the whole test program with
  // it.
  check_io();
  check_twice(0, 0);
  EXPECT_EQ(io_status, 0);
  EXPECT_FALSE(error_recorded);
  EXPECT_EQ(error_site, 0u);
  EXPECT_EQ(exit_code, 0);
}

TEST_F(RunErrorTest, NormalEndIsSilentWithExitCodeZero) {
  EXPECT_EXIT(
      {
        report_into_file();
        exit_sequence();
      },
      ExitedWithCode(0), "");
  EXPECT_EQ(report(), "");
}

TEST_F(RunErrorTest, CheckIoEndsWithThePendingStatusAndTheCallersTrace) {
  EXPECT_EXIT(
      {
        report_into_file();
        check_twice(2, 0);
      },
      ExitedWithCode(2), "");
  const std::vector<std::string> lines = report_lines();
  // Header, site, at least one caller and the empty last element; stopping here keeps the indexing
  // below in range.
  ASSERT_GE(lines.size(), 4u) << report();
  const std::string site = digits_after(lines[0], "Runtime error 2 at 0x");
  EXPECT_EQ(digits_after(lines[1], "  0x"), site);
  // Called only for its expectations. With 4 lines it checks just index 2.
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) digits_after(lines[i], "  0x");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(RunErrorTest, EachCheckIoCallIsASiteOfItsOwn) {
  EXPECT_EXIT(
      {
        report_into_file(0);
        check_twice(7, 0);
      },
      ExitedWithCode(7), "");
  // Same code as the first run, but stopped at the second check, so only the site can differ. Its
  // report has its own number because both are compared below.
  EXPECT_EXIT(
      {
        report_into_file(1);
        check_twice(0, 7);
      },
      ExitedWithCode(7), "");
  const std::vector<std::string> first = report_lines(0);
  const std::vector<std::string> second = report_lines(1);
  ASSERT_GE(first.size(), 3u) << report(0);
  ASSERT_GE(second.size(), 3u) << report(1);
  EXPECT_NE(digits_after(first[0], "Runtime error 7 at 0x"),
            digits_after(second[0], "Runtime error 7 at 0x"));
}

struct RunErrorCase {
  std::uint16_t code;
  std::uintptr_t site;
};

// GoogleTest uses this to print the parameter. The site comes out in decimal: code 255 at 0x10
// gives "error_255_at_16".
void PrintTo(const RunErrorCase& error, std::ostream* out) {
  *out << "error_" << error.code << "_at_" << error.site;
}

class RunErrorEndTest : public EndedProcess, public ::testing::WithParamInterface<RunErrorCase> {};

TEST_P(RunErrorEndTest, EndsWithTheCodeAfterItsReport) {
  const RunErrorCase error = GetParam();
  EXPECT_EXIT(
      {
        report_into_file();
        run_error(error.code, error.site, nullptr);
      },
      ExitedWithCode(error.code), "");
  // With a null third argument, the site's own line is the whole trace.
  EXPECT_EQ(report(), report_header(error.code, error.site) + address_line(error.site) + "\r\n");
}

// Site 0 is a call through a null pointer: still an error, still reported.
INSTANTIATE_TEST_SUITE_P(Errors, RunErrorEndTest,
                         ::testing::Values(RunErrorCase{100, 0x0040ABCD}, RunErrorCase{216, 0},
                                           RunErrorCase{255, 0x00000010}));

TEST_F(RunErrorTest, UnwritableReportStillEndsWithTheCode) {
  EXPECT_EXIT(
      {
        bind_report_output(INVALID_OS_HANDLE);
        run_error(5, 0x0040ABCD, nullptr);
      },
      ExitedWithCode(5), "");
}

}  // namespace
}  // namespace gridsmooth::testing

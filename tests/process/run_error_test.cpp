#include "runtime/run_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_report.h"
#include "ended_process.h"
#include "runtime/io_status.h"
#include "runtime/report_output.h"

namespace gridsmooth {
namespace {

using ::testing::ExitedWithCode;
using RunErrorTest = EndedProcess;

// The 8 hexadecimal digits of a line that should read `prefix` + 8 digits.
std::string digits_after(const std::string& line, const std::string& prefix) {
  EXPECT_EQ(line.substr(0, prefix.size()), prefix);
  EXPECT_EQ(line.size(), prefix.size() + 8);
  return line.substr(prefix.size());
}

// Two checks in one routine, each with a status of its own.
[[gnu::noinline]] void check_twice(std::uint16_t first, std::uint16_t second) {
  io_status = first;
  check_io();
  io_status = second;
  check_io();
}

TEST(CheckIoTest, WithoutPendingStatusChangesNothing) {
  io_status = 0;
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
  ASSERT_GE(lines.size(), 4u) << report();
  const std::string site = digits_after(lines[0], "Runtime error 2 at 0x");
  EXPECT_EQ(digits_after(lines[1], "  0x"), site);
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) digits_after(lines[i], "  0x");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(RunErrorTest, EachCheckIoCallIsASiteOfItsOwn) {
  std::string sites[2];
  for (const int failing : {0, 1}) {
    EXPECT_EXIT(
        {
          report_into_file();
          check_twice(failing == 0 ? 7 : 0, failing == 1 ? 7 : 0);
        },
        ExitedWithCode(7), "");
    const std::vector<std::string> lines = report_lines();
    ASSERT_GE(lines.size(), 3u) << report();
    sites[failing] = digits_after(lines[0], "Runtime error 7 at 0x");
  }
  EXPECT_NE(sites[0], sites[1]);
}

struct RunErrorCase {
  std::uint16_t code;
  std::uintptr_t site;
};

TEST_F(RunErrorTest, EndsWithTheCodeAfterItsReport) {
  // Site 0 is a call through a null pointer: still an error, still reported.
  const RunErrorCase cases[] = {{100, 0x0040ABCD}, {216, 0}, {255, 0x00000010}};
  for (const RunErrorCase& error : cases) {
    SCOPED_TRACE(error.code);
    EXPECT_EXIT(
        {
          report_into_file();
          run_error(error.code, error.site, nullptr);
        },
        ExitedWithCode(error.code), "");
    EXPECT_EQ(report(), report_header(error.code, error.site) + address_line(error.site) + "\r\n");
  }
}

TEST_F(RunErrorTest, UnwritableReportStillEndsWithTheCode) {
  EXPECT_EXIT(
      {
        bind_report_output(INVALID_OS_HANDLE);
        run_error(5, 0x0040ABCD, nullptr);
      },
      ExitedWithCode(5), "");
}

}  // namespace
}  // namespace gridsmooth

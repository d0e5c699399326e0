/*
 * Checks how report text is gathered into system writes, how a pending status silences it and how
 * numbers are formatted. Text is held until 256 bytes have gathered or a line ends, so the tests
 * look at the size and number of the captured writes as well as at the joined text. `io_status` is
 * shared with the code under test: a failed write sets it, and while it is nonzero nothing more is
 * written.
 */
#include "runtime/report_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "captured_report.h"
#include "runtime/io_status.h"
#include "tests/support/pending_status.h"

namespace gridsmooth::testing {
namespace {

using ReportOutputTest = CapturedReport;

std::vector<std::size_t> write_sizes() {
  std::vector<std::size_t> sizes;
  for (const std::string& write : CapturedReport::writes) sizes.push_back(write.size());
  return sizes;
}

struct LineCase {
  std::size_t text_length;
  // The sizes include the CR LF that ends the line.
  std::vector<std::size_t> write_sizes;
};

TEST_F(ReportOutputTest, HandsOverWhenFullAndAtEveryLineEnd) {
  // With 254 characters, CR LF just fills the 256 bytes and one write is enough. With 255, the CR
  // is the 256th byte and the LF goes out alone. With 600, the 602 bytes split into 256, 256 and
  // 90.
  const LineCase cases[] = {
      {0, {2}},        {10, {12}},       {254, {256}},          {255, {256, 1}},
      {256, {256, 2}}, {300, {256, 46}}, {600, {256, 256, 90}},
  };
  for (const LineCase& line : cases) {
    SCOPED_TRACE(line.text_length);
    writes.clear();
    const std::string text(line.text_length, 'x');
    report_write(text);
    report_write_line_end();
    EXPECT_EQ(write_sizes(), line.write_sizes);
    EXPECT_EQ(CapturedReport::text(), text + "\r\n");
  }
}

TEST_F(ReportOutputTest, EachLineArrivesInOneWrite) {
  report_write("first");
  report_write(" line");
  report_write_line_end();
  report_write("second");
  // "second" has been written but its line has not ended, so it must not have reached the system
  // yet.
  EXPECT_EQ(writes, std::vector<std::string>{"first line\r\n"});
  report_write_line_end();
  report_write_line_end();
  EXPECT_EQ(writes, (std::vector<std::string>{"first line\r\n", "second\r\n", "\r\n"}));
  EXPECT_EQ(io_status, 0);
}

TEST_F(ReportOutputTest, WritesNothingWhileStatusPending) {
  io_status = 5;
  // 300 characters would force a write before the line end, so this covers both occasions for a
  // hand-over. The status must also stay 5 and not turn into 101.
  report_write(std::string(300, 'x'));
  report_write_decimal(12);
  report_write_hex(12);
  report_write_line_end();
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(io_status, 5);
}

// A failed or short hand-over sets 101; the rest of the text and every later write are
// dropped.
TEST_F(ReportOutputTest, FailedOrShortWriteSets101AndLaterWritesAreSkipped) {
  struct Case {
    const char* what;
    WriteOutcome outcome;
    std::size_t text_length;
    std::vector<std::size_t> write_sizes;
  };
  // Sizes are those handed over, not those accepted: 4 characters and CR LF make 6 even when the
  // write fails. In the last case the first 256 bytes fail, and the other 344 and the line end are
  // dropped.
  const Case cases[] = {
      {"failed line", WriteOutcome::failed, 4, {6}},
      {"short line", WriteOutcome::short_by_one, 4, {6}},
      {"failed when full", WriteOutcome::failed, 600, {256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writes.clear();
    // Without this, the 101 left by the previous case would suppress the writes of this one.
    clear_pending_status();
    write_outcome = c.outcome;
    report_write(std::string(c.text_length, 'x'));
    report_write_line_end();
    EXPECT_EQ(io_status, 101);
    // Writes would succeed again from here, so "after" can only be missing because of the pending
    // 101.
    write_outcome = WriteOutcome::complete;
    report_write("after");
    report_write_line_end();
    EXPECT_EQ(write_sizes(), c.write_sizes);
    EXPECT_EQ(io_status, 101);
  }
}

// Decimal: no sign, no leading zeros, no blanks. Hexadecimal: exactly 8 upper-case digits,
// leading zeros kept.
TEST_F(ReportOutputTest, FormatsNumbersInDecimalAndInEightHexadecimalDigits) {
  struct Case {
    // Both formatters have this signature, so one table and one loop serve them.
    void (*write)(std::uint32_t);
    std::uint32_t value;
    const char* digits;
  };
  const Case cases[] = {
      {report_write_decimal, 0, "0"},
      {report_write_decimal, 2, "2"},
      {report_write_decimal, 100, "100"},
      {report_write_decimal, 65535, "65535"},
      {report_write_decimal, 4294967295u, "4294967295"},
      {report_write_hex, 0, "00000000"},
      {report_write_hex, 0xF, "0000000F"},
      {report_write_hex, 0x0040ABCD, "0040ABCD"},
      {report_write_hex, 0x12345678, "12345678"},
      {report_write_hex, 0xFFFFFFFF, "FFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    writes.clear();
    c.write(c.value);
    // The digits are held until the line ends; without this call there would be no text to
    // compare.
    report_write_line_end();
    EXPECT_EQ(CapturedReport::text(), std::string(c.digits) + "\r\n");
  }
}

}  // namespace
}  // namespace gridsmooth::testing

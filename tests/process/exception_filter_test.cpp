/*
 * Checks how `record_fault` decides on an exception code and what it stores, then how
 * `raise_recorded_fault` turns the stored fault into a run-time error. The first group runs in the
 * test process and reads the globals `fault_depth` and `fault_stack` directly. Raising ends the
 * process, so the second group does it in a child and compares the exit code and the start of the
 * report file.
 */
#include "runtime/exception_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "captured_report.h"
#include "ended_process.h"
#include "runtime/run_error.h"

namespace gridsmooth {
namespace {

using ::testing::ExitedWithCode;

// An exception code with the error number and reset flag that its stored fault must carry.
struct TakenCase {
  std::uint32_t exception_code;
  std::uint8_t run_time_error;
  std::uint8_t fpu_reset;
};

// Different codes may share an error and still differ in the flag: 0xC0000094 and 0xC000008E both
// give 200, but only the second asks for a reset. In this table the flag is 1 for the codes from
// 0xC000008D to 0xC0000093 and 0 for the others.
const TakenCase TAKEN[] = {
    {0x80000004, 217, 0}, {0xC0000005, 216, 0}, {0xC0000006, 217, 0}, {0xC000001D, 217, 0},
    {0xC000008C, 201, 0}, {0xC000008D, 216, 1}, {0xC000008E, 200, 1}, {0xC0000090, 207, 1},
    {0xC0000091, 205, 1}, {0xC0000092, 207, 1}, {0xC0000093, 206, 1}, {0xC0000094, 200, 0},
    {0xC0000095, 215, 0}, {0xC0000096, 217, 0}, {0xC00000FD, 202, 0},
};

constexpr std::uint32_t INTEGER_DIVIDE_BY_ZERO = 0xC0000094;
constexpr std::uint32_t ACCESS_VIOLATION = 0xC0000005;

// The entries are zeroed along with the depth, so a check cannot pass on values an earlier case
// left behind.
void clear_fault_stack() {
  fault_depth = 0;
  std::memset(fault_stack, 0, sizeof fault_stack);
}

class ExceptionFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_fault_stack(); }
  void TearDown() override {
    clear_fault_stack();
    // Left true, this would make `record_fault` answer `end_reported_error` in the tests that
    // follow.
    error_recorded = false;
  }
  FrameRecord frame_{nullptr, 0x00401000};
};

TEST_F(ExceptionFilterTest, TakesEachCodeOfTheTableWithItsNumberAndResetFlag) {
  for (const TakenCase& taken : TAKEN) {
    SCOPED_TRACE(taken.exception_code);
    // Empties the stack so that each case lands in entry 0.
    clear_fault_stack();
    EXPECT_EQ(record_fault(taken.exception_code, 0x00402345, &frame_), FaultDecision::raise);
    // Stops here on failure, since the checks below read an entry that would not have been filled.
    ASSERT_EQ(fault_depth, 1);
    EXPECT_EQ(fault_stack[0].fault_address, 0x00402345u);
    EXPECT_EQ(fault_stack[0].fault_error, taken.run_time_error);
    EXPECT_EQ(fault_stack[0].fpu_reset, taken.fpu_reset);
  }
}

TEST_F(ExceptionFilterTest, DeclinesCodesOutsideTheTable) {
  const std::uint32_t declined[] = {
      0xC000008F,  // floating-point inexact result
      0x80000003,  // breakpoint
      0x00000000, 0xC0000008, 0xE06D7363, 0xC00000FE, 0xC0000004,
  };
  for (const std::uint32_t code : declined) {
    SCOPED_TRACE(code);
    EXPECT_EQ(record_fault(code, 0x00402345, &frame_), FaultDecision::decline);
    EXPECT_EQ(fault_depth, 0);
  }
}

TEST_F(ExceptionFilterTest, DeclinesAFaultWithoutFrameRecord) {
  // The code is one the table takes, so the null frame alone causes the refusal.
  EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x00402345, nullptr), FaultDecision::decline);
  EXPECT_EQ(fault_depth, 0);
}

TEST_F(ExceptionFilterTest, KeepsSixteenFaultsAndDeclinesTheNext) {
  for (std::uintptr_t i = 0; i < FAULT_STACK_SIZE; ++i) {
    // The addresses run from 0x1000 to 0x100F, one per entry, so an entry overwritten by the
    // refused 0x2000 would show in the last loop.
    EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x1000 + i, &frame_), FaultDecision::raise);
  }
  EXPECT_EQ(fault_depth, 16);
  EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x2000, &frame_), FaultDecision::decline);
  EXPECT_EQ(fault_depth, 16);
  for (std::uintptr_t i = 0; i < FAULT_STACK_SIZE; ++i) {
    EXPECT_EQ(fault_stack[i].fault_address, 0x1000 + i);
  }
}

// Reporting again would fault again: the process ends with the error it is reporting. Codes
// outside the table stay with the system.
TEST_F(ExceptionFilterTest, WhileAnErrorIsReportedEndsInsteadOfRaising) {
  error_recorded = true;
  EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x00402345, &frame_),
            FaultDecision::end_reported_error);
  // A null frame is otherwise declined; here the error under report takes precedence over that
  // check.
  EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x00402345, nullptr),
            FaultDecision::end_reported_error);
  EXPECT_EQ(record_fault(0x80000003, 0x00402345, &frame_), FaultDecision::decline);
  EXPECT_EQ(fault_depth, 0);
}

using FaultResumeTest = EndedProcess;

TEST_F(FaultResumeTest, RaisesTheLatestFaultWithTheFaultingFrame) {
  FrameRecord frames[2];
  frames[0] = {&frames[1], 0x00401111};
  frames[1] = {nullptr, 0x00402222};
  // The block runs in the child, so the faults recorded there never reach the parent's globals.
  // Two different errors are recorded: raising the older one would exit with 200 instead of 216.
  EXPECT_EXIT(
      {
        clear_fault_stack();
        report_into_file();
        record_fault(INTEGER_DIVIDE_BY_ZERO, 0x00403333, &frames[0]);
        record_fault(ACCESS_VIOLATION, 0x00404444, &frames[0]);
        raise_recorded_fault(&frames[0]);
      },
      ExitedWithCode(216), "");
  const std::string opening = report_header(216, 0x00404444) + address_line(0x00404444);
  // Only the two opening lines are compared; the back trace that may follow them is left out.
  EXPECT_EQ(report().substr(0, opening.size()), opening);
}

TEST_F(FaultResumeTest, RaisesTheOnlyFaultAsItsRunTimeError) {
  FrameRecord frame{nullptr, 0x00401111};
  EXPECT_EXIT(
      {
        clear_fault_stack();
        report_into_file();
        record_fault(INTEGER_DIVIDE_BY_ZERO, 0x00403333, &frame);
        raise_recorded_fault(&frame);
      },
      ExitedWithCode(200), "");
  const std::string opening = report_header(200, 0x00403333) + address_line(0x00403333);
  EXPECT_EQ(report().substr(0, opening.size()), opening);
}

}  // namespace
}  // namespace gridsmooth

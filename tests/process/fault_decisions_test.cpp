#include "runtime/fault_decisions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ios>
#include <vector>

#include "captured_report.h"
#include "ended_process.h"
#include "runtime/run_error.h"

namespace gridsmooth::testing {
namespace {

using ::testing::ExitedWithCode;

// Each run-time error with the exception codes of the faults it stands for.
struct ErrorOfFaults {
  std::uint8_t run_time_error;
  std::vector<std::uint32_t> exception_codes;
};

const ErrorOfFaults ERRORS_OF_FAULTS[] = {
    {200, {0xC0000094, 0xC000008E}},  // division by zero, integer and floating-point
    {201, {0xC000008C}},              // array bounds exceeded
    {202, {0xC00000FD}},              // stack overflow
    {205, {0xC0000091}},              // floating-point overflow
    {206, {0xC0000093}},              // floating-point underflow
    {207, {0xC0000090, 0xC0000092}},  // invalid floating-point operation, stack check
    {215, {0xC0000095}},              // integer overflow
    {216, {0xC0000005, 0xC000008D}},  // access violation, floating-point denormal operand
    // single step, in-page error, illegal and privileged instruction
    {217, {0x80000004, 0xC0000006, 0xC000001D, 0xC0000096}},
};

// The floating-point exceptions, whose codes run from denormal operand to underflow, leave a
// unit that is reset before the error is raised; no other fault touches it.
bool resets_the_fpu(std::uint32_t exception_code) {
  return exception_code >= 0xC000008D && exception_code <= 0xC0000093;
}

constexpr std::uint32_t INTEGER_DIVIDE_BY_ZERO = 0xC0000094;
constexpr std::uint32_t ACCESS_VIOLATION = 0xC0000005;

void clear_fault_stack() {
  fault_depth = 0;
  std::memset(fault_stack, 0, sizeof fault_stack);
}

class FaultDecisionsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_fault_stack(); }
  void TearDown() override {
    clear_fault_stack();
    error_recorded = false;
  }
  FrameRecord frame_{nullptr, 0x00401000};
};

TEST_F(FaultDecisionsTest, RaisesEachFaultAsItsRunTimeError) {
  for (const ErrorOfFaults& error : ERRORS_OF_FAULTS) {
    for (const std::uint32_t code : error.exception_codes) {
      SCOPED_TRACE(::testing::Message() << "exception 0x" << std::hex << code);
      clear_fault_stack();
      EXPECT_EQ(record_fault(code, 0x00402345, &frame_), FaultDecision::raise);
      ASSERT_EQ(fault_depth, 1);
      EXPECT_EQ(fault_stack[0].fault_address, 0x00402345u);
      EXPECT_EQ(fault_stack[0].fault_error, error.run_time_error);
      EXPECT_EQ(fault_stack[0].fpu_reset != 0, resets_the_fpu(code));
    }
  }
}

// The neighbours of the codes taken, and codes that share their low bits, stay with the
// system: floating-point inexact result in the middle of the floating-point run, breakpoint
// beside single step.
TEST_F(FaultDecisionsTest, DeclinesEveryOtherCode) {
  const std::uint32_t declined[] = {
      0x80000003, 0x80000005, 0xC0000004, 0xC0000007, 0xC000001C, 0xC000001E,
      0xC000008B, 0xC000008F, 0xC0000097, 0xC00000FC, 0xC00000FE, 0x00000000,
      0x40000005, 0xC0010005, 0x00000094, 0xE06D7363,
  };
  for (const std::uint32_t code : declined) {
    SCOPED_TRACE(::testing::Message() << "exception 0x" << std::hex << code);
    EXPECT_EQ(record_fault(code, 0x00402345, &frame_), FaultDecision::decline);
    EXPECT_EQ(fault_depth, 0);
  }
}

TEST_F(FaultDecisionsTest, DeclinesAFaultWithoutFrameRecord) {
  EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x00402345, nullptr), FaultDecision::decline);
  EXPECT_EQ(fault_depth, 0);
}

TEST_F(FaultDecisionsTest, KeepsSixteenFaultsAndDeclinesTheNext) {
  for (std::uintptr_t i = 0; i < FAULT_STACK_SIZE; ++i) {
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
TEST_F(FaultDecisionsTest, WhileAnErrorIsReportedEndsInsteadOfRaising) {
  error_recorded = true;
  EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x00402345, &frame_), FaultDecision::end_reported_error);
  EXPECT_EQ(record_fault(ACCESS_VIOLATION, 0x00402345, nullptr), FaultDecision::end_reported_error);
  EXPECT_EQ(record_fault(0x80000003, 0x00402345, &frame_), FaultDecision::decline);
  EXPECT_EQ(fault_depth, 0);
}

using FaultResumeTest = EndedProcess;

// `fault_resume` raises the fault recorded last as its run-time error, with the faulting
// instruction as the site.
TEST_F(FaultResumeTest, RaisesTheLatestFaultAtTheFaultingInstruction) {
  FrameRecord frames[2];
  frames[0] = {&frames[1], 0x00401111};
  frames[1] = {nullptr, 0x00402222};
  struct Fault {
    std::uint32_t exception_code;
    std::uintptr_t address;
  };
  struct Case {
    std::vector<Fault> recorded;
    std::uint16_t run_time_error;
    std::uintptr_t site;
  };
  const Case cases[REPORT_FILES] = {
      {{{INTEGER_DIVIDE_BY_ZERO, 0x00403333}}, 200, 0x00403333},
      {{{INTEGER_DIVIDE_BY_ZERO, 0x00403333}, {ACCESS_VIOLATION, 0x00404444}}, 216, 0x00404444},
  };
  for (int index = 0; index < REPORT_FILES; ++index) {
    const Case& c = cases[index];
    EXPECT_EXIT(
        {
          clear_fault_stack();
          report_into_file(index);
          for (const Fault& fault : c.recorded) {
            record_fault(fault.exception_code, fault.address, &frames[0]);
          }
          raise_recorded_fault(&frames[0]);
        },
        ExitedWithCode(c.run_time_error), "");
    const std::string opening = report_header(c.run_time_error, c.site) + address_line(c.site);
    EXPECT_EQ(report(index).substr(0, opening.size()), opening);
  }
}

}  // namespace
}  // namespace gridsmooth::testing

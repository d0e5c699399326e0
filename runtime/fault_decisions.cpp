/*
 * Turns a processor exception into a run-time error in two steps. record_fault looks the code up
 * and pushes an entry on fault_stack; raise_recorded_fault later pops that entry and hands it to
 * run_error. Both work through fault_depth, so a raise has to follow a recording that answered
 * FaultDecision::raise.
 */
#include "runtime/fault_decisions.h"

#include <array>

#include "runtime/platform/process.h"
#include "runtime/platform/windows_exceptions.h"
#include "runtime/run_error.h"

namespace gridsmooth {

FaultEntry fault_stack[FAULT_STACK_SIZE]{};
std::uint8_t fault_depth = 0;

namespace {

// Integer and floating-point division by zero both give error 200; they differ in fpu_reset, which
// is set for the floating-point codes alone.
struct TakenException {
  std::uint32_t exception_code;
  std::uint8_t run_time_error;
  bool fpu_reset;
};

// The processor exceptions that become run-time errors; every other code is declined.
constexpr std::array<TakenException, 15> TAKEN_EXCEPTIONS{{
    {windows_exception::SINGLE_STEP, 217, false},
    {windows_exception::ACCESS_VIOLATION, 216, false},
    {windows_exception::IN_PAGE_ERROR, 217, false},
    {windows_exception::ILLEGAL_INSTRUCTION, 217, false},
    {windows_exception::ARRAY_BOUNDS_EXCEEDED, 201, false},
    {windows_exception::FLT_DENORMAL_OPERAND, 216, true},
    {windows_exception::FLT_DIVIDE_BY_ZERO, 200, true},
    {windows_exception::FLT_INVALID_OPERATION, 207, true},
    {windows_exception::FLT_OVERFLOW, 205, true},
    {windows_exception::FLT_STACK_CHECK, 207, true},
    {windows_exception::FLT_UNDERFLOW, 206, true},
    {windows_exception::INT_DIVIDE_BY_ZERO, 200, false},
    {windows_exception::INT_OVERFLOW, 215, false},
    {windows_exception::PRIV_INSTRUCTION, 217, false},
    {windows_exception::STACK_OVERFLOW, 202, false},
}};

const TakenException* find_taken_exception(std::uint32_t exception_code) {
  for (const TakenException& taken : TAKEN_EXCEPTIONS) {
    if (taken.exception_code == exception_code) return &taken;
  }
  return nullptr;
}

}  // namespace

FaultDecision record_fault(std::uint32_t exception_code, std::uintptr_t fault_address,
                           const FrameRecord* frame) {
  const TakenException* taken = find_taken_exception(exception_code);
  if (taken == nullptr) return FaultDecision::decline;
  // Before the frame test: the report's own frames may lie outside the stack that test knows.
  if (error_recorded) return FaultDecision::end_reported_error;
  // fault_depth is the next free index: at 15 the last entry is filled and the depth becomes 16,
  // after which a further fault is declined.
  if (frame == nullptr || fault_depth >= FAULT_STACK_SIZE) return FaultDecision::decline;
  fault_stack[fault_depth] = {fault_address, taken->run_time_error, taken->fpu_reset};
  ++fault_depth;
  return FaultDecision::raise;
}

void raise_recorded_fault(const FrameRecord* frame) {
  // The depth points one past the newest entry, so it steps back first: from depth 1, entry 0 is
  // raised. At 0 it stays, since the unsigned byte would wrap to 255.
  if (fault_depth > 0) --fault_depth;
  const FaultEntry entry = fault_stack[fault_depth];
  if (entry.fpu_reset != 0) reset_fpu();
  run_error(entry.fault_error, entry.fault_address, frame);
}

}  // namespace gridsmooth

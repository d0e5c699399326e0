#include "runtime/exception_filter.h"

#include <array>

#include "runtime/platform/process.h"
#include "runtime/run_error.h"

namespace gridsmooth {

FaultEntry fault_stack[FAULT_STACK_SIZE]{};
std::uint8_t fault_depth = 0;

namespace {

struct TakenException {
  std::uint32_t exception_code;
  std::uint8_t run_time_error;
  bool fpu_reset;
};

// The processor exceptions that become run-time errors; every other code is declined.
constexpr std::array<TakenException, 15> TAKEN_EXCEPTIONS{{
    {0x80000004, 217, false},  // single step
    {0xC0000005, 216, false},  // access violation
    {0xC0000006, 217, false},  // in-page error
    {0xC000001D, 217, false},  // illegal instruction
    {0xC000008C, 201, false},  // array bounds exceeded
    {0xC000008D, 216, true},   // floating-point denormal operand
    {0xC000008E, 200, true},   // floating-point divide by zero
    {0xC0000090, 207, true},   // floating-point invalid operation
    {0xC0000091, 205, true},   // floating-point overflow
    {0xC0000092, 207, true},   // floating-point stack check
    {0xC0000093, 206, true},   // floating-point underflow
    {0xC0000094, 200, false},  // integer divide by zero
    {0xC0000095, 215, false},  // integer overflow
    {0xC0000096, 217, false},  // privileged instruction
    {0xC00000FD, 202, false},  // stack overflow
}};

const TakenException* find_taken_exception(std::uint32_t exception_code) {
  for (const TakenException& taken : TAKEN_EXCEPTIONS) {
    if (taken.exception_code == exception_code) return &taken;
  }
  return nullptr;
}

}  // namespace

bool record_fault(std::uint32_t exception_code, std::uintptr_t fault_address,
                  const FrameRecord* frame) {
  const TakenException* taken = find_taken_exception(exception_code);
  if (taken == nullptr || frame == nullptr || fault_depth >= FAULT_STACK_SIZE) return false;
  fault_stack[fault_depth] = {fault_address, taken->run_time_error, taken->fpu_reset};
  ++fault_depth;
  return true;
}

void raise_recorded_fault(const FrameRecord* frame) {
  if (fault_depth > 0) --fault_depth;
  const FaultEntry entry = fault_stack[fault_depth];
  if (entry.fpu_reset != 0) reset_fpu();
  run_error(entry.fault_error, entry.fault_address, frame);
}

}  // namespace gridsmooth

// Processor exceptions as run-time errors: what becomes of each fault, the same on every system,
// and the stack of faults recorded to be raised. The platform layer's fault handler (the
// exception filter on win32, the signal handler on Linux) reaches them through
// `FAULT_DECISION_HOOKS` and feeds them the faulting context.
#pragma once

#include <cstdint>

#include "runtime/platform/faults.h"
#include "runtime/platform/frame_record.h"
#include "runtime/run_error.h"

namespace gridsmooth {

struct FaultEntry {
  std::uintptr_t fault_address;
  std::uint8_t fault_error;
  std::uint8_t fpu_reset;
};

inline constexpr int FAULT_STACK_SIZE = 16;
extern FaultEntry fault_stack[FAULT_STACK_SIZE];
extern std::uint8_t fault_depth;

// Declines a code that is not among the faults taken as run-time errors. A taken fault while a
// run-time error is already being reported ends the process, since reporting again would fault
// again; otherwise one without a frame record, or with all `FAULT_STACK_SIZE` entries in use, is
// declined. Any other is pushed on `fault_stack` (its address, run-time error and reset flag)
// to be raised.
FaultDecision record_fault(std::uint32_t exception_code, std::uintptr_t fault_address,
                           const FrameRecord* frame);

// `fault_resume`: pops the recorded fault, resets the FPU when its entry says so, and raises it
// as a run-time error with the faulting routine's frame record.
[[noreturn]] void raise_recorded_fault(const FrameRecord* frame);

// The decisions above, as start-up hands them to the fault handler. A fault while reporting
// ends the process with the exit code of the error being reported, without a further report.
inline constexpr FaultHooks FAULT_DECISION_HOOKS{
    .decide = record_fault,
    .raise = raise_recorded_fault,
    .end_reported_error = end_with_exit_code,
};

}  // namespace gridsmooth

// Fault handling: processor faults are caught the system's way and handed on as the Windows
// exception code of the same fault. What becomes of a fault is decided above this layer, by the
// hooks that start-up installs with the handler.
#pragma once

#include <cstdint>

#include "runtime/platform/frame_record.h"

namespace gridsmooth {

// What becomes of a fault.
enum class FaultDecision {
  // The system's own handling applies.
  decline,
  // The fault is to be raised as a run-time error.
  raise,
  // The process is to end at once, without a further report.
  end_reported_error,
};

struct FaultHooks {
  // Decides on the fault of `exception_code` at `fault_address`; `frame` is the faulting
  // routine's frame record, or null when the fault left none that can be trusted.
  FaultDecision (*decide)(std::uint32_t exception_code, std::uintptr_t fault_address,
                          const FrameRecord* frame);
  // Called after `raise`, with the faulting routine's frame record. Does not return.
  void (*raise)(const FrameRecord* frame);
  // Called after `end_reported_error`. Does not return.
  void (*end_reported_error)();
};

// Catches processor faults from now on and hands each to `hooks`.
void install_fault_handler(const FaultHooks& hooks);
// Leaves processor faults to the system again; called by the exit right before the process
// ends, and a no-op where the process ends at once without running anything more (Linux).
void remove_fault_handler();

}  // namespace gridsmooth

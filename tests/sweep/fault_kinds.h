// The ways each system call can fail, for the fault sweep: the flow under faults injects them,
// the sweep test knows from the same table what each must lead to.
#pragma once

#include <cstdint>
#include <span>

#include "tests/support/system_call_faults.h"

namespace gridsmooth::testing {

struct FaultKind {
  bool shortens;        // a transfer that moves at most `value` bytes
  std::uint32_t value;  // else the Windows error of the failure
  // What the failing statement of the flow leaves in `io_status`; 0 where the failure does
  // not fail a statement (the module name, the file type, the standard output handle).
  std::uint16_t status;
};

std::span<const FaultKind> fault_kinds(testing::SystemCall call);

}  // namespace gridsmooth::testing

// Linux: the ways each raw system call can fail, for the fault sweep's raw layer.
#pragma once

#include <vector>

#include "tests/support/raw_system_call_faults_linux.h"
#include "tests/sweep/fault_kinds.h"

namespace gridsmooth::testing {

// Each kind's `value` is the errno (or the byte limit of a short transfer), and `status` what a
// statement that this failure fails leaves in `io_status`: whether it fails one depends on the
// Windows-shaped call it is made for, which the sweep knows.
const std::vector<FaultKind>& raw_fault_kinds(RawCall call);

}  // namespace gridsmooth::testing

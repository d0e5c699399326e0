// Replacing entries of `system_calls` for the length of a scope (see table_override.h).
#pragma once

#include "runtime/platform/system_calls.h"
#include "tests/support/table_override.h"

namespace gridsmooth::testing {

using SystemCallOverride = TableOverride<SystemCalls, system_calls>;

}  // namespace gridsmooth::testing

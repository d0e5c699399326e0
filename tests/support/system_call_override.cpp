/*
 * Copies the whole `system_calls` table when constructed and restores it when destroyed.
 */
#include "tests/support/system_call_override.h"

namespace gridsmooth::test_support {

SystemCallOverride::SystemCallOverride() : previous_(system_calls) {}

SystemCallOverride::~SystemCallOverride() { system_calls = previous_; }

}  // namespace gridsmooth::test_support

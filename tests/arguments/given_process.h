// Hands `split_command_line` a command line and a module file name of the test's choosing.
#pragma once

#include <string>

#include "tests/support/system_call_override.h"

namespace gridsmooth::testing {

// While alive, `system_calls.command_line` gives `command_line` and
// `system_calls.module_file_name` gives `module_name`; the previous calls come back after.
// The module name is delivered like an old GetModuleFileNameA: cut to the size given and
// without a terminating zero, so the caller's buffer must supply it.
class GivenProcess {
 public:
  GivenProcess(std::string command_line, std::string module_name);

 private:
  testing::SystemCallOverride override_;
};

}  // namespace gridsmooth::testing

// Hands `split_command_line` a command line and a module file name of the test's choosing.
#pragma once

#include <string>

#include "runtime/platform/system_calls.h"

namespace gridsmooth::testing {

// While alive, `system_calls.command_line` gives `command_line` and
// `system_calls.module_file_name` gives `module_name`; the previous calls come back after.
// The module name is delivered like an old GetModuleFileNameA: cut to the size given and
// without a terminating zero, so the caller's buffer must supply it.
class GivenProcess {
 public:
  GivenProcess(std::string command_line, std::string module_name);
  ~GivenProcess();
  GivenProcess(const GivenProcess&) = delete;
  GivenProcess& operator=(const GivenProcess&) = delete;

 private:
  SystemCalls saved_calls_;
};

}  // namespace gridsmooth::testing

// Runs gridkit or gridsmooth on files in a test's folder and keeps what it printed.
#pragma once

#include <string>
#include <vector>

namespace gridkit::testing {

struct ProgramRun {
  int exit_code;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// `program` with `arguments` as argv[1..], run in `folder`; its two output streams go through
// files there. One that hangs is killed after a minute, and the run throws.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder);

}  // namespace gridkit::testing

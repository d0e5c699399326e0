// The whole program flow under every single fault of one layer: the N-th call fails, for
// N = 1, 2, ... until a run has no N-th call, in each way that call can fail. Every run must
// end with an exit code that its report states, leave the input as it was, and leave an older
// output untouched or holding exactly what the flow's steps allow at that point.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tests/e2e/tool_folder.h"
#include "tests/sweep/fault_kinds.h"

namespace gridsmooth::testing {

// The injected fault of one run, as the flow under faults logged it.
struct Injected {
  std::string call;
  int occurrence;  // 1: the first call of its entry in the run
  std::size_t kinds;
  SystemCall system_call;  // the Windows-shaped call it was made for (itself in that layer)
  int system_occurrence;
};

class FaultSweep : public ToolFolder {
 protected:
  using KindsOf = std::function<std::span<const FaultKind>(const Injected&)>;
  using Check = std::function<void(const Injected&, const FaultKind&, const ProgramRun&)>;

  const std::string input = random_grid_bytes(21);
  const std::string old_output = "an output from before";

  // Runs the flow on in.dat and out.dat with the N-th call of `layer` failing in way `kind`;
  // returns the fault it met, if any.
  std::optional<Injected> run(std::string_view layer, int n, std::size_t kind, bool with_input,
                              ProgramRun& result);

  // Runs every kind of fault for every call number; `check` judges each run. Returns the
  // number of calls of the layer in an unfaulted run.
  int sweep(std::string_view layer, bool with_input, const KindsOf& kinds_of, const Check& check);

  // The report of a run with no fault and no input: error 2 for the missing in.dat.
  std::string unfaulted_report();
};

// The report's first `lines` lines, and `bytes` bytes of the next one.
std::string report_prefix(const std::string& report, int lines, std::size_t bytes);

}  // namespace gridsmooth::testing

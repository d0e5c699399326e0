/*
 * Runs the flow program once per call number and kind of fault, and hands each outcome to the
 * caller's check. `run` resets the files, starts the program and parses the log it leaves; `sweep`
 * raises the call number until a run leaves no log. Kind 0 runs first for each number, because its
 * log tells how many kinds to try.
 */
#include "tests/sweep/fault_sweep.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/sweep/flow_plan.h"

namespace gridsmooth::testing {

std::optional<Injected> FaultSweep::run(std::string_view layer, int n, std::size_t kind,
                                        bool with_input, ProgramRun& result) {
  if (with_input) write("in.dat", input);
  write("out.dat", old_output);
  // The log's existence is the only sign that the planned call was reached, so one left by an
  // earlier run would keep the sweep going.
  std::filesystem::remove(path("fault.log"));
  result = run_program(FLOW_UNDER_FAULTS_EXE,
                       {path("in.dat"), path("out.dat"), std::string(layer), std::to_string(n),
                        std::to_string(kind), path("fault.log")});
  if (!exists("fault.log")) return std::nullopt;
  std::istringstream log(read("fault.log"));
  Injected injected{};
  std::string system_call;
  log >> injected.call >> injected.occurrence >> injected.kinds >> system_call >>
      injected.system_occurrence;
  injected.system_call = call_named(system_call).value();
  return injected;
}

int FaultSweep::sweep(std::string_view layer, bool with_input, const KindsOf& kinds_of,
                      const Check& check) {
  int n = 1;
  for (;; ++n) {
    ProgramRun result{};
    const std::optional<Injected> first = run(layer, n, 0, with_input, result);
    if (!first) break;
    for (std::size_t kind = 0; kind < first->kinds; ++kind) {
      // Kind 0 has already run above, and `result` still holds its outcome.
      if (kind > 0) run(layer, n, kind, with_input, result);
      const FaultKind& fault = kinds_of(*first)[kind];
      SCOPED_TRACE(std::string(layer) + " call " + std::to_string(n) + ", " + first->call + " #" +
                   std::to_string(first->occurrence) + " in " +
                   std::string(call_name(first->system_call)) + " #" +
                   std::to_string(first->system_occurrence) + ", way " + std::to_string(kind));
      check(*first, fault, result);
      if (with_input) {
        EXPECT_TRUE(read("in.dat") == input) << "the input changed";
      }
    }
  }
  // The loop stops at the first number without a call: with 11 calls it ends at n = 12 and returns
  // 11.
  return n - 1;
}

std::string FaultSweep::unfaulted_report() {
  ProgramRun unfaulted{};
  // Calls count from 1, so call number 0 matches none.
  run(SYSTEM_LAYER, 0, 0, false, unfaulted);
  EXPECT_EQ(unfaulted.exit_code, 2u);
  return unfaulted.output;
}

std::string report_prefix(const std::string& report, int lines, std::size_t bytes) {
  std::size_t end = 0;
  // Steps past each CR LF: for "ab\r\ncd", one line and one byte, `end` becomes 4 and the result
  // is "ab\r\nc".
  for (int line = 0; line < lines; ++line) end = report.find("\r\n", end) + 2;
  return report.substr(0, std::min(report.size(), end + bytes));
}

}  // namespace gridsmooth::testing

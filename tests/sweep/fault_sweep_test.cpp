// The whole program flow under every single system-call fault: the N-th call fails, for
// N = 1, 2, ... until a run has no N-th call, in each way that call can fail. Every run must
// end with an exit code that its report states, leave the input as it was, and leave an older
// output untouched or holding exactly what the flow's steps allow at that point.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "tests/e2e/tool_folder.h"
#include "tests/sweep/fault_kinds.h"

namespace gridsmooth::sweep {
namespace {

using test_support::call_name;
using test_support::call_named;
using test_support::SystemCall;
using testing::Bytes;
using testing::ToolRun;

// The injected fault of one run, as the flow under faults logged it.
struct Injected {
  SystemCall call;
  int occurrence;  // 1: the first call of its entry in the run
  std::size_t kinds;
};

class FaultSweep : public testing::ToolFolder {
 protected:
  const Bytes input = testing::random_grid_bytes(21);
  const Bytes old_output = "an output from before";

  // Runs the flow on in.dat and out.dat with the N-th call failing in way `kind`; returns the
  // fault it met, if any.
  std::optional<Injected> run(int n, std::size_t kind, bool with_input, ToolRun& result) {
    if (with_input) write("in.dat", input);
    write("out.dat", old_output);
    std::filesystem::remove(path("fault.log"));
    result = testing::run_program(FLOW_UNDER_FAULTS_EXE,
                                  {path("in.dat"), path("out.dat"), std::to_string(n),
                                   std::to_string(kind), path("fault.log")});
    if (!exists("fault.log")) return std::nullopt;
    std::istringstream log(read("fault.log"));
    std::string name;
    Injected injected{};
    log >> name >> injected.occurrence >> injected.kinds;
    injected.call = call_named(name).value();
    return injected;
  }

  // Runs every kind of fault for every call number; `check` judges each run. Returns the
  // number of calls of an unfaulted run.
  template <typename Check>
  int sweep(bool with_input, Check check) {
    int n = 1;
    for (;; ++n) {
      ToolRun result{};
      const std::optional<Injected> first = run(n, 0, with_input, result);
      if (!first) break;
      for (std::size_t kind = 0; kind < first->kinds; ++kind) {
        if (kind > 0) run(n, kind, with_input, result);
        const FaultKind& fault = fault_kinds(first->call)[kind];
        SCOPED_TRACE("call " + std::to_string(n) + ", " + std::string(call_name(first->call)) +
                     " #" + std::to_string(first->occurrence) + ", way " + std::to_string(kind));
        check(*first, fault, result);
        if (with_input) {
          EXPECT_TRUE(read("in.dat") == input) << "the input changed";
        }
      }
    }
    return n - 1;
  }
};

// What out.dat must hold after a run of the whole flow that met `fault` at `injected`.
Bytes allowed_output(const Injected& injected, const FaultKind& fault, const Bytes& old_output,
                     const Bytes& smoothed) {
  switch (injected.call) {
    case SystemCall::command_line: return old_output;  // no arguments: nothing done
    case SystemCall::write_file: return smoothed.substr(0, fault.shortens ? fault.value : 0);
    case SystemCall::close: return injected.occurrence == 2 ? smoothed : old_output;
    case SystemCall::create_file:
    case SystemCall::read_file: return old_output;
    default: return smoothed;
  }
}

TEST_F(FaultSweep, EveryFaultOfTheFlowEndsAsItsStepsAllow) {
  const Bytes smoothed = testing::smoothed_bytes(input);
  const int calls =
      sweep(true, [&](const Injected& injected, const FaultKind& fault, const ToolRun& result) {
        EXPECT_EQ(result.exit_code, fault.status);
        if (result.exit_code == 0) {
          EXPECT_EQ(result.output, "");
        } else {
          testing::expect_main_body_report(result.output, result.exit_code);
        }
        EXPECT_TRUE(read("out.dat") == allowed_output(injected, fault, old_output, smoothed));
      });
  // Start-up's three, then open, read and close the input, create, write and close the output;
  // each close asks for the file type first.
  EXPECT_EQ(calls, 11);
}

// The report's first `lines` lines, and `bytes` bytes of the next one.
std::string report_prefix(const std::string& report, int lines, std::size_t bytes) {
  std::size_t end = 0;
  for (int line = 0; line < lines; ++line) end = report.find("\r\n", end) + 2;
  return report.substr(0, std::min(report.size(), end + bytes));
}

TEST_F(FaultSweep, EveryFaultWhileReportingKeepsTheErrorNumber) {
  ToolRun unfaulted{};
  run(0, 0, false, unfaulted);
  ASSERT_EQ(unfaulted.exit_code, 2u);
  const std::string site = testing::expect_main_body_report(unfaulted.output, 2);
  const std::string report = unfaulted.output;
  const int calls =
      sweep(false, [&](const Injected& injected, const FaultKind& fault, const ToolRun& result) {
        EXPECT_EQ(read("out.dat"), old_output);
        EXPECT_FALSE(exists("in.dat"));
        if (injected.call == SystemCall::command_line) {  // no arguments: nothing to report
          EXPECT_EQ(result.exit_code, 0u);
          EXPECT_EQ(result.output, "");
          return;
        }
        if (injected.call == SystemCall::create_file) {
          EXPECT_EQ(result.exit_code, fault.status);
          EXPECT_EQ(testing::expect_main_body_report(result.output, fault.status), site);
          return;
        }
        EXPECT_EQ(result.exit_code, 2u);
        if (injected.call == SystemCall::standard_output) {
          EXPECT_EQ(result.output, "");
        } else if (injected.call == SystemCall::write_file) {
          // Each line is one write: the lines before the failing one arrive, and of that one what
          // the short write moved; after it nothing.
          const std::size_t moved = fault.shortens ? fault.value : 0;
          EXPECT_EQ(result.output, report_prefix(report, injected.occurrence - 1, moved));
        } else {
          EXPECT_EQ(result.output, report);
        }
      });
  // Start-up's three, the open, the file type for the report and its four lines.
  EXPECT_EQ(calls, 9);
}

}  // namespace
}  // namespace gridsmooth::sweep

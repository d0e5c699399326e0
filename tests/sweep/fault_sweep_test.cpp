// The fault sweep over the Windows-shaped system calls, on every build.
#include "tests/sweep/fault_sweep.h"

#include "tests/sweep/flow_plan.h"

namespace gridsmooth::testing {
namespace {

std::span<const FaultKind> system_kinds(const Injected& injected) {
  return fault_kinds(call_named(injected.call).value());
}

// What out.dat must hold after a run of the whole flow that met `fault` at `injected`.
std::string allowed_output(const Injected& injected, const FaultKind& fault,
                           const std::string& old_output, const std::string& smoothed) {
  switch (injected.system_call) {
    case SystemCall::command_line: return old_output;  // no arguments: nothing done
    case SystemCall::write_file: return smoothed.substr(0, fault.shortens ? fault.value : 0);
    case SystemCall::close: return injected.occurrence == 2 ? smoothed : old_output;
    case SystemCall::create_file:
    case SystemCall::read_file: return old_output;
    default: return smoothed;
  }
}

TEST_F(FaultSweep, EveryFaultOfTheFlowEndsAsItsStepsAllow) {
  const std::string smoothed = smoothed_bytes(input);
  const int calls =
      sweep(SYSTEM_LAYER, true, system_kinds,
            [&](const Injected& injected, const FaultKind& fault, const ProgramRun& result) {
              EXPECT_EQ(result.exit_code, fault.status);
              if (result.exit_code == 0) {
                EXPECT_EQ(result.output, "");
              } else {
                expect_main_body_report(result.output, result.exit_code);
              }
              EXPECT_TRUE(read("out.dat") == allowed_output(injected, fault, old_output, smoothed));
            });
  // Start-up's three, then open, read and close the input, create, write and close the output;
  // each close asks for the file type first.
  EXPECT_EQ(calls, 11);
}

TEST_F(FaultSweep, EveryFaultWhileReportingKeepsTheErrorNumber) {
  const std::string report = unfaulted_report();
  const std::string site = expect_main_body_report(report, 2);
  const int calls = sweep(
      SYSTEM_LAYER, false, system_kinds,
      [&](const Injected& injected, const FaultKind& fault, const ProgramRun& result) {
        EXPECT_EQ(read("out.dat"), old_output);
        EXPECT_FALSE(exists("in.dat"));
        if (injected.system_call == SystemCall::command_line) {  // no arguments: nothing to report
          EXPECT_EQ(result.exit_code, 0u);
          EXPECT_EQ(result.output, "");
          return;
        }
        if (injected.system_call == SystemCall::create_file) {
          EXPECT_EQ(result.exit_code, fault.status);
          EXPECT_EQ(expect_main_body_report(result.output, fault.status), site);
          return;
        }
        EXPECT_EQ(result.exit_code, 2u);
        if (injected.system_call == SystemCall::standard_output) {
          EXPECT_EQ(result.output, "");
        } else if (injected.system_call == SystemCall::write_file) {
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
}  // namespace gridsmooth::testing

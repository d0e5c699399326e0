// Linux: the fault sweep beneath the Windows-shaped table, over the raw calls the translation
// makes: every call in every errno it can give, and short transfers.
#include <cerrno>

#include "tests/sweep/fault_sweep.h"
#include "tests/sweep/flow_plan.h"
#include "tests/sweep/raw_fault_kinds_linux.h"

namespace gridsmooth::testing {
namespace {

const std::vector<FaultKind>& raw_kinds(const Injected& injected) {
  return raw_fault_kinds(raw_call_named(injected.call));
}

// An interrupted call is made again: the run goes on as if nothing had happened.
bool interrupts(const FaultKind& fault) { return !fault.shortens && fault.value == EINTR; }

// What a raw fault leaves in `io_status`, by the Windows-shaped call it is made for: a file's
// kind (stat before the open) is only a hint, a lock error other than a held lock leaves the
// file unlocked, only the close of a file written to can lose data, and the module name and
// the file type fail no statement.
std::uint16_t raw_fault_status(const Injected& injected, const FaultKind& fault) {
  const RawCall call = raw_call_named(injected.call);
  switch (injected.system_call) {
    case SystemCall::create_file: return call == RawCall::stat ? 0 : fault.status;
    case SystemCall::read_file:
    case SystemCall::write_file: return fault.status;
    case SystemCall::close: return injected.system_occurrence == 2 ? fault.status : 0;
    default: return 0;
  }
}

// What out.dat must hold after a run of the whole flow that met `fault` at `injected` and
// ended with `status`.
std::string allowed_output(const Injected& injected, const FaultKind& fault, std::uint32_t status,
                           const std::string& old_output, const std::string& smoothed) {
  if (status == 0 || injected.system_call == SystemCall::close) return smoothed;
  if (injected.system_call == SystemCall::write_file) {
    return smoothed.substr(0, fault.shortens ? fault.value : 0);
  }
  return old_output;
}

TEST_F(FaultSweep, EveryRawFaultOfTheFlowEndsAsItsStepsAllow) {
  const std::string smoothed = smoothed_bytes(input);
  const int calls = sweep(
      RAW_LAYER, true, raw_kinds,
      [&](const Injected& injected, const FaultKind& fault, const ProgramRun& result) {
        const std::uint16_t status = interrupts(fault) ? 0 : raw_fault_status(injected, fault);
        EXPECT_EQ(result.exit_code, status);
        if (result.exit_code == 0) {
          EXPECT_EQ(result.output, "");
        } else {
          expect_main_body_report(result.output, result.exit_code);
        }
        EXPECT_TRUE(read("out.dat") ==
                    allowed_output(injected, fault, status, old_output, smoothed));
      });
  // The module name's link; for the input the look at its kind, the open, the look at the
  // open file, the lock, the read, the file type and the close; for the output the same with
  // the truncation after the lock and the write for the read.
  EXPECT_EQ(calls, 16);
}

TEST_F(FaultSweep, EveryRawFaultWhileReportingKeepsTheErrorNumber) {
  const std::string report = unfaulted_report();
  const std::string site = expect_main_body_report(report, 2);
  const int calls =
      sweep(RAW_LAYER, false, raw_kinds,
            [&](const Injected& injected, const FaultKind& fault, const ProgramRun& result) {
              EXPECT_EQ(read("out.dat"), old_output);
              EXPECT_FALSE(exists("in.dat"));
              const RawCall call = raw_call_named(injected.call);
              if (interrupts(fault)) {
                EXPECT_EQ(result.exit_code, 2u);
                EXPECT_EQ(result.output, report);
              } else if (call == RawCall::open) {
                EXPECT_EQ(result.exit_code, fault.status);
                EXPECT_EQ(expect_main_body_report(result.output, fault.status), site);
              } else if (call == RawCall::write) {
                // Each line is one write: the lines before the failing one arrive, and of that one
                // what the short write moved; after it nothing.
                EXPECT_EQ(result.exit_code, 2u);
                const std::size_t moved = fault.shortens ? fault.value : 0;
                EXPECT_EQ(result.output, report_prefix(report, injected.occurrence - 1, moved));
              } else {
                // The second look is at the folder that would hold in.dat: only one that says the
                // folder is missing makes the missing file a missing folder (3).
                const bool folder_missing =
                    call == RawCall::stat && injected.occurrence == 2 && fault.value == ENOENT;
                const std::uint32_t code = folder_missing ? 3 : 2;
                EXPECT_EQ(result.exit_code, code);
                EXPECT_EQ(expect_main_body_report(result.output, code), site);
              }
            });
  // The module name's link; the look at in.dat's kind, the open, the look for a link at its
  // name and the look at its folder; the file type for the report and its four lines.
  EXPECT_EQ(calls, 10);
}

}  // namespace
}  // namespace gridsmooth::testing

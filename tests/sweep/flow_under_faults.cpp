// The tool's own program flow with one injected system-call fault: arguments 1 and 2 are the
// tool's, which the flow alone reads; argument 3 is N, argument 4 the kind K, argument 5 a log
// file. The N-th system call of the run fails in its K-th way (see fault_kinds.h), and the log
// then names that call, its number among the calls of its entry, and how many ways it has.
// With no N-th call, nothing is injected and no log is written.
#include <cstdio>
#include <string>

#include "runtime/arguments.h"
#include "runtime/platform/system_calls.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/system_call_override.h"
#include "tests/sweep/fault_kinds.h"

namespace gridsmooth::testing {
namespace {

using testing::call_name;
using testing::SystemCall;
using testing::SystemCallFaults;

struct Plan {
  bool read = false;
  int call_number = 0;
  std::size_t kind = 0;
  std::string log_path;
};

Plan plan;
int calls_made = 0;

SystemCallFaults& faults() {
  static SystemCallFaults instance;  // for the whole process: it ends without destructors
  return instance;
}

// Before the flow's first system call, from the tool's own split of the command line, made
// with the plain system calls; start-up splits it again for the flow.
void read_plan() {
  const testing::SystemCallOverride plain;
  system_calls = native_system_calls();
  split_command_line();
  plan.call_number = std::stoi(command_argument(3));
  plan.kind = std::stoul(command_argument(4));
  plan.log_path = command_argument(5);
  plan.read = true;
}

void write_log(SystemCall call, std::size_t kinds) {
  std::FILE* log = std::fopen(plan.log_path.c_str(), "w");
  if (log == nullptr) return;
  std::fprintf(log, "%s %d %zu\n", call_name(call).c_str(), faults().calls(call) + 1, kinds);
  std::fclose(log);
}

void inject_when_planned(SystemCall call) {
  if (!plan.read) read_plan();
  if (++calls_made != plan.call_number) return;
  const std::vector<FaultKind>& kinds = fault_kinds(call);
  write_log(call, kinds.size());
  if (plan.kind >= kinds.size()) return;
  const FaultKind& kind = kinds[plan.kind];
  if (kind.shortens) {
    faults().shorten(call, 1, kind.value);
  } else {
    faults().fail(call, 1, kind.value);
  }
}

// Set up before the entry runs, so the plan sees every call of the process.
const bool watching = [] {
  faults().watch(inject_when_planned);
  return true;
}();

}  // namespace
}  // namespace gridsmooth::testing

// The tool's own program flow with one injected fault: arguments 1 and 2 are the tool's, which
// the flow alone reads; argument 3 is the layer (`system` or `raw`), argument 4 N, argument 5 the
// kind K, argument 6 a log file. The N-th call of that layer fails in its K-th way (see
// fault_kinds.h), and the log then names that call, its number among the calls of its entry,
// how many ways it has, and the Windows-shaped call it was made for. With no N-th call, nothing
// is injected and no log is written.
#include <cstdio>
#include <string>

#include "runtime/arguments.h"
#include "runtime/platform/system_calls.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/system_call_override.h"
#include "tests/sweep/fault_kinds.h"
#include "tests/sweep/flow_plan.h"

namespace gridsmooth::testing {
namespace {

FlowPlan plan;
int calls_made = 0;
SystemCall call_in_progress = SystemCall::module_file_name;

SystemCallFaults& faults() {
  static SystemCallFaults instance;  // for the whole process: it ends without destructors
  return instance;
}

// Before the flow's first system call, from the tool's own split of the command line, made
// with the plain system calls; start-up splits it again for the flow.
void read_plan() {
  const SystemCallOverride plain;
  system_calls = native_system_calls();
  split_command_line();
  plan.layer = command_argument(3);
  plan.call_number = std::stoi(command_argument(4));
  plan.kind = std::stoul(command_argument(5));
  plan.log_path = command_argument(6);
  plan.read = true;
}

void inject_when_planned(SystemCall call) {
  if (!plan.read) read_plan();
  call_in_progress = call;
  if (!is_planned_call(SYSTEM_LAYER)) return;
  const std::vector<FaultKind>& kinds = fault_kinds(call);
  log_injected(call_name(call), faults().calls(call) + 1, kinds.size());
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

const FlowPlan& flow_plan() { return plan; }

bool is_planned_call(const char* layer) {
  return plan.read && plan.layer == layer && ++calls_made == plan.call_number;
}

void log_injected(const std::string& call, int occurrence, std::size_t kinds) {
  std::FILE* log = std::fopen(plan.log_path.c_str(), "w");
  if (log == nullptr) return;
  // The call in progress has been counted already when a raw call beneath it is logged.
  const int enclosing = faults().calls(call_in_progress) + (plan.layer == SYSTEM_LAYER ? 1 : 0);
  std::fprintf(log, "%s %d %zu %s %d\n", call.c_str(), occurrence, kinds,
               call_name(call_in_progress).c_str(), enclosing);
  std::fclose(log);
}

}  // namespace gridsmooth::testing

// Linux: the flow under faults in the raw layer, beneath the Windows-shaped table.
#include "tests/support/raw_system_call_faults_linux.h"
#include "tests/sweep/flow_plan.h"
#include "tests/sweep/raw_fault_kinds_linux.h"

namespace gridsmooth::testing {
namespace {

RawSystemCallFaults& raw_faults() {
  static RawSystemCallFaults instance;  // for the whole process: it ends without destructors
  return instance;
}

void inject_when_planned(RawCall call) {
  if (!is_planned_call(RAW_LAYER)) return;
  const std::vector<FaultKind>& kinds = raw_fault_kinds(call);
  log_injected(raw_call_name(call), raw_faults().calls(call) + 1, kinds.size());
  const FlowPlan& plan = flow_plan();
  if (plan.kind >= kinds.size()) return;
  const FaultKind& kind = kinds[plan.kind];
  if (kind.shortens) {
    raw_faults().shorten(call, 1, kind.value);
  } else {
    raw_faults().fail(call, 1, static_cast<int>(kind.value));
  }
}

const bool watching = [] {
  raw_faults().watch(inject_when_planned);
  return true;
}();

}  // namespace
}  // namespace gridsmooth::testing

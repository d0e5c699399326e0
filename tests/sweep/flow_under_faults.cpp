// The tool's own program flow with one injected fault: arguments 1 and 2 are the tool's, which
// the flow alone reads; argument 3 is the layer (`system` or `raw`), argument 4 N, argument 5 the
// kind K, argument 6 a log file. The N-th call of that layer fails in its K-th way (see
// fault_kinds.h), and the log then names that call, its number among the calls of its entry,
// how many ways it has, and the Windows-shaped call it was made for. With no N-th call, nothing
// is injected and no log is written. Linked as the tool is, it uses nothing of a C library: the
// log goes through the plain system calls.
#include <algorithm>
#include <charconv>
#include <new>
#include <string_view>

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

// For the whole process, which ends without destructors: built in place, never destroyed.
alignas(SystemCallFaults) unsigned char faults_storage[sizeof(SystemCallFaults)];
SystemCallFaults* faults = nullptr;

// Argument n as a decimal number; 0 when it is none.
template <typename Number>
Number number_argument(std::int32_t n) {
  const std::string_view text = command_argument(n);
  Number number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// Before the flow's first system call, from the tool's own split of the command line, made
// with the plain system calls; start-up splits it again for the flow.
void read_plan() {
  const SystemCallOverride plain;
  system_calls = native_system_calls();
  split_command_line();
  plan.layer = command_argument(3);
  plan.call_number = number_argument<int>(4);
  plan.kind = number_argument<std::size_t>(5);
  plan.log_path = command_argument(6);
  plan.read = true;
}

void inject_when_planned(SystemCall call) {
  if (!plan.read) read_plan();
  call_in_progress = call;
  if (!is_planned_call(SYSTEM_LAYER)) return;
  const std::span<const FaultKind> kinds = fault_kinds(call);
  log_injected(call_name(call), faults->calls(call) + 1, kinds.size());
  if (plan.kind >= kinds.size()) return;
  const FaultKind& kind = kinds[plan.kind];
  if (kind.shortens) {
    faults->shorten(call, 1, kind.value);
  } else {
    faults->fail(call, 1, kind.value);
  }
}

// Appends `text` at `end`; returns the new end.
char* append_text(char* end, std::string_view text) {
  return std::copy(text.begin(), text.end(), end);
}

// Appends `number` in decimal at `end`; returns the new end.
char* append_number(char* end, std::size_t number) {
  return std::to_chars(end, end + 20, number).ptr;
}

// Set up before the main body runs, so the plan sees every call of the process.
const bool watching = [] {
  faults = new (faults_storage) SystemCallFaults;
  faults->watch(inject_when_planned);
  return true;
}();

}  // namespace

const FlowPlan& flow_plan() { return plan; }

bool is_planned_call(std::string_view layer) {
  return plan.read && plan.layer == layer && ++calls_made == plan.call_number;
}

void log_injected(std::string_view call, int occurrence, std::size_t kinds) {
  // The call in progress has been counted already when a raw call beneath it is logged.
  const int enclosing = faults->calls(call_in_progress) + (plan.layer == SYSTEM_LAYER ? 1 : 0);
  // Two names of at most 32 bytes and three numbers of at most 20 digits.
  char line[160];
  char* end = append_text(line, call.substr(0, 32));
  *end++ = ' ';
  end = append_number(end, static_cast<std::size_t>(occurrence));
  *end++ = ' ';
  end = append_number(end, kinds);
  *end++ = ' ';
  end = append_text(end, call_name(call_in_progress).substr(0, 32));
  *end++ = ' ';
  end = append_number(end, static_cast<std::size_t>(enclosing));
  *end++ = '\n';
  const SystemCalls& plain = native_system_calls();
  const OsHandle log = plain.create_file(plan.log_path.data(), OS_GENERIC_WRITE, OS_CREATE_ALWAYS);
  if (log == INVALID_OS_HANDLE) return;
  std::uint32_t done = 0;
  plain.write_file(log, line, static_cast<std::uint32_t>(end - line), &done);
  plain.close(log);
}

}  // namespace gridsmooth::testing

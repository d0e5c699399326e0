// The tool's own program flow with one injected system-call fault: arguments 1 and 2 are the
// tool's, which the flow alone reads; argument 3 is N, argument 4 the kind K, argument 5 a log
// file. The N-th system call of the run fails in its K-th way (see fault_kinds.h), and the log
// then names that call, its number among the calls of its entry, and how many ways it has.
// With no N-th call, nothing is injected and no log is written. Linked as the tool is, it uses
// nothing of a C library: the log goes through the plain system calls.
#include <algorithm>
#include <charconv>
#include <new>
#include <string_view>

#include "runtime/arguments.h"
#include "runtime/platform/system_calls.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/system_call_override.h"
#include "tests/sweep/fault_kinds.h"

namespace gridsmooth::sweep {
namespace {

using test_support::call_name;
using test_support::SystemCall;
using test_support::SystemCallFaults;

struct Plan {
  bool read = false;
  int call_number = 0;
  std::size_t kind = 0;
  std::string_view log_path;  // a zero byte follows it
};

Plan plan;
int calls_made = 0;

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
  const test_support::SystemCallOverride plain;
  system_calls = native_system_calls();
  split_command_line();
  plan.call_number = number_argument<int>(3);
  plan.kind = number_argument<std::size_t>(4);
  plan.log_path = command_argument(5);
  plan.read = true;
}

// Appends `number` in decimal at `end`; returns the new end.
char* append_number(char* end, std::size_t number) {
  return std::to_chars(end, end + 20, number).ptr;
}

// "<call name> <occurrence> <kinds>" and a line end.
void write_log(SystemCall call, std::size_t kinds) {
  const std::string_view name = call_name(call);
  char line[64];  // a name of at most 16 bytes and two numbers of at most 20 digits
  char* end = std::copy(name.begin(), name.end(), line);
  *end++ = ' ';
  end = append_number(end, static_cast<std::size_t>(faults->calls(call) + 1));
  *end++ = ' ';
  end = append_number(end, kinds);
  *end++ = '\n';
  const SystemCalls& plain = native_system_calls();
  const OsHandle log = plain.create_file(plan.log_path.data(), OS_GENERIC_WRITE, OS_CREATE_ALWAYS);
  if (log == INVALID_OS_HANDLE) return;
  std::uint32_t done = 0;
  plain.write_file(log, line, static_cast<std::uint32_t>(end - line), &done);
  plain.close(log);
}

void inject_when_planned(SystemCall call) {
  if (!plan.read) read_plan();
  if (++calls_made != plan.call_number) return;
  const std::span<const FaultKind> kinds = fault_kinds(call);
  write_log(call, kinds.size());
  if (plan.kind >= kinds.size()) return;
  const FaultKind& kind = kinds[plan.kind];
  if (kind.shortens) {
    faults->shorten(call, 1, kind.value);
  } else {
    faults->fail(call, 1, kind.value);
  }
}

// Set up before the main body runs, so the plan sees every call of the process.
const bool watching = [] {
  faults = new (faults_storage) SystemCallFaults;
  faults->watch(inject_when_planned);
  return true;
}();

}  // namespace
}  // namespace gridsmooth::sweep

#include "tests/support/system_call_faults.h"

#include <algorithm>
#include <array>

#include "tests/support/call_plan.h"

namespace gridsmooth::testing {
namespace {

constexpr std::size_t CALL_KINDS = static_cast<std::size_t>(SystemCall::file_type) + 1;

// Every entry of the table but `last_error`, which reports the injected failures, has a
// `SystemCall` and a replacement below: a new entry without them does not compile.
static_assert(sizeof(SystemCalls) == (CALL_KINDS + 1) * sizeof(SystemCalls::last_error),
              "each entry of SystemCalls needs a SystemCall and a faulty_ replacement");

// In the order of `SystemCall`.
constexpr std::array<std::string_view, CALL_KINDS> CALL_NAMES = {
    "module_file_name", "command_line", "standard_output", "create_file",
    "read_file",        "write_file",   "close",           "file_type",
};

// One instance at a time, so the replacement entries (plain function pointers) find their
// rules here.
struct FaultState {
  const SystemCalls* previous = nullptr;  // while an instance lives
  CallPlan<SystemCall, CALL_KINDS> plan;
  bool file_type_faked = false;
  std::uint32_t faked_file_type = 0;
  bool error_injected = false;  // `last_error` reports the injected code, not the system's
  std::uint32_t injected_error = 0;
};

FaultState state;

const SystemCalls& previous() { return *state.previous; }

std::size_t index_of(SystemCall call) { return static_cast<std::size_t>(call); }

// True when this call is to fail; then `last_error` reports the rule's code.
bool fails_now(SystemCall call, std::uint32_t* limit = nullptr) {
  const CallRule* rule = state.plan.rule_for_this_call(call);
  if (rule != nullptr && rule->shortens && limit != nullptr) {
    *limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(*limit, rule->value));
    rule = nullptr;
  }
  state.error_injected = rule != nullptr;
  if (rule != nullptr) state.injected_error = static_cast<std::uint32_t>(rule->value);
  return rule != nullptr;
}

std::uint32_t faulty_module_file_name(char* buffer, std::uint32_t size) {
  if (!fails_now(SystemCall::module_file_name)) return previous().module_file_name(buffer, size);
  if (size > 0) buffer[0] = '\0';
  return 0;
}

const char* faulty_command_line() {
  return fails_now(SystemCall::command_line) ? "" : previous().command_line();
}

OsHandle faulty_standard_output() {
  return fails_now(SystemCall::standard_output) ? INVALID_OS_HANDLE : previous().standard_output();
}

OsHandle faulty_create_file(const char* name, std::uint32_t access, std::uint32_t disposition) {
  return fails_now(SystemCall::create_file) ? INVALID_OS_HANDLE
                                            : previous().create_file(name, access, disposition);
}

bool faulty_read_file(OsHandle handle, void* buffer, std::uint32_t bytes, std::uint32_t* done) {
  if (fails_now(SystemCall::read_file, &bytes)) {
    *done = 0;
    return false;
  }
  return previous().read_file(handle, buffer, bytes, done);
}

bool faulty_write_file(OsHandle handle, const void* buffer, std::uint32_t bytes,
                       std::uint32_t* done) {
  if (fails_now(SystemCall::write_file, &bytes)) {
    *done = 0;
    return false;
  }
  return previous().write_file(handle, buffer, bytes, done);
}

bool faulty_close(OsHandle handle) {
  return !fails_now(SystemCall::close) && previous().close(handle);
}

std::uint32_t faulty_file_type(OsHandle handle) {
  if (fails_now(SystemCall::file_type)) return OS_FILE_TYPE_UNKNOWN;
  return state.file_type_faked ? state.faked_file_type : previous().file_type(handle);
}

std::uint32_t faulty_last_error() {
  return state.error_injected ? state.injected_error : previous().last_error();
}

constexpr SystemCalls faulty_system_calls{
    .module_file_name = faulty_module_file_name,
    .command_line = faulty_command_line,
    .standard_output = faulty_standard_output,
    .create_file = faulty_create_file,
    .read_file = faulty_read_file,
    .write_file = faulty_write_file,
    .close = faulty_close,
    .file_type = faulty_file_type,
    .last_error = faulty_last_error,
};

}  // namespace

std::string_view call_name(SystemCall call) { return CALL_NAMES[index_of(call)]; }

std::optional<SystemCall> call_named(std::string_view name) {
  for (std::size_t i = 0; i < CALL_KINDS; ++i) {
    if (name == CALL_NAMES[i]) return static_cast<SystemCall>(i);
  }
  return std::nullopt;
}

SystemCallFaults::SystemCallFaults() {
  // The rules of two instances would mix. A trap, not `abort`: the stand-ins for the tool
  // that use this link no C library.
  if (state.previous != nullptr) __builtin_trap();
  state = FaultState{};
  state.previous = &override_.previous();
  system_calls = faulty_system_calls;
}

SystemCallFaults::~SystemCallFaults() { state.previous = nullptr; }

void SystemCallFaults::fail(SystemCall call, int nth, std::uint32_t windows_error) {
  state.plan.set_rule(call, nth, false, windows_error);
}

void SystemCallFaults::shorten(SystemCall call, int nth, std::uint32_t bytes) {
  state.plan.set_rule(call, nth, true, bytes);
}

void SystemCallFaults::watch(void (*observer)(SystemCall call)) { state.plan.watch(observer); }

void SystemCallFaults::fake_file_type(std::uint32_t type) {
  state.file_type_faked = true;
  state.faked_file_type = type;
}

int SystemCallFaults::calls(SystemCall call) const { return state.plan.calls(call); }

int SystemCallFaults::total_calls() const { return state.plan.total_calls(); }

}  // namespace gridsmooth::testing

// Fault injection for tests: while a `SystemCallFaults` lives, chosen entries of
// `system_calls` fail on their N-th call with a chosen Windows error, or move fewer bytes than
// asked; every other call goes to the table that was in place before, which comes back when
// the instance ends. One instance at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tests/support/system_call_override.h"

namespace gridsmooth::testing {

// The entries of `SystemCalls` that can be made to fail (`last_error` reports the failures).
enum class SystemCall {
  module_file_name,
  command_line,
  standard_output,
  create_file,
  read_file,
  write_file,
  close,
  file_type,
};

// The entry's name in `SystemCalls`, and back (none for a name no entry has).
std::string_view call_name(SystemCall call);
std::optional<SystemCall> call_named(std::string_view name);

class SystemCallFaults {
 public:
  SystemCallFaults();
  ~SystemCallFaults();
  SystemCallFaults(const SystemCallFaults&) = delete;
  SystemCallFaults& operator=(const SystemCallFaults&) = delete;

  // The `nth` call of `call` from now (1: the next one) returns its failure value without
  // reaching the system, and `last_error` then gives `windows_error`. Failure values: false
  // with 0 bytes for reads, writes and closes; INVALID_OS_HANDLE; OS_FILE_TYPE_UNKNOWN; an
  // empty command line; a module name of 0 bytes.
  void fail(SystemCall call, int nth, std::uint32_t windows_error);

  // The `nth` read or write from now moves at most `bytes`: the real call gets that count.
  void shorten(SystemCall call, int nth, std::uint32_t bytes);

  // Before each call is counted, `observer` learns which entry it is for; a rule it sets for the
  // 1st call from now applies to that very call. So a plan can pick a call by its place in
  // the whole sequence.
  void watch(void (*observer)(SystemCall call));

  // `file_type` answers `type` for every handle from now on, without asking the system.
  void fake_file_type(std::uint32_t type);

  // Calls of `call` made since this instance was created, failed and shortened ones included.
  int calls(SystemCall call) const;
  int total_calls() const;

 private:
  SystemCallOverride override_;
};

}  // namespace gridsmooth::testing

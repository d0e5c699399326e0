// Linux: fault injection beneath the Windows-shaped table. While a `RawSystemCallFaults` lives,
// chosen entries of `raw_system_calls` fail on their N-th call with a chosen errno, or move
// fewer bytes than asked; every other call goes to the table that was in place before, which
// comes back when the instance ends. One instance at a time.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/platform/raw_system_calls_linux.h"
#include "tests/support/table_override.h"

namespace gridsmooth::testing {

using RawSystemCallOverride = TableOverride<RawSystemCalls, raw_system_calls>;

// The entries of `RawSystemCalls`, in their order.
enum class RawCall { stat, open, fstat, flock, ftruncate, read, write, close, readlink };

// The entry's name in `RawSystemCalls`, and back.
std::string raw_call_name(RawCall call);
RawCall raw_call_named(const std::string& name);

class RawSystemCallFaults {
 public:
  RawSystemCallFaults();
  ~RawSystemCallFaults();
  RawSystemCallFaults(const RawSystemCallFaults&) = delete;
  RawSystemCallFaults& operator=(const RawSystemCallFaults&) = delete;

  // The `nth` call of `call` from now (1: the next one) returns -1 with errno set to `error`,
  // without reaching the system.
  void fail(RawCall call, int nth, int error);

  // The `nth` read or write from now moves at most `bytes`: the real call gets that count.
  void shorten(RawCall call, int nth, std::size_t bytes);

  // Before each call is counted, `observer` learns which entry it is for; a rule it sets for the
  // 1st call from now applies to that very call.
  void watch(void (*observer)(RawCall call));

  // Calls of `call` made since this instance was created, failed and shortened ones included.
  int calls(RawCall call) const;

 private:
  RawSystemCallOverride override_;
};

}  // namespace gridsmooth::testing

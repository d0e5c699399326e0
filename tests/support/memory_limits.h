// Whether a memory limit (`ulimit -v`, `ulimit -d`, setrlimit) can be set on a process of this
// build and run: AddressSanitizer reserves terabytes of address space at start, and valgrind
// keeps its own memory inside the process, so under either a limit measures the tool's helper,
// not the tool.
#pragma once

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace gridsmooth::testing {

// Null when limits work here; otherwise the reason, for GTEST_SKIP.
inline const char* why_memory_limits_fail() {
#ifdef __SANITIZE_ADDRESS__
  return "AddressSanitizer reserves terabytes of address space: no memory limit leaves room to run";
#else
#ifdef RUNNING_ON_VALGRIND
  if (RUNNING_ON_VALGRIND) return "valgrind's own memory lies within any memory limit";
#endif
  return nullptr;
#endif
}

}  // namespace gridsmooth::testing

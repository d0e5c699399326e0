// A failed expectation in a fuzzer: says which one, with the steps that led to it, and aborts,
// which libFuzzer reports as a finding with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gridsmooth::testing {

// What the fuzzer did so far with the current input, printed with a failure.
inline std::string& fuzz_trace() {
  static std::string trace;
  return trace;
}

[[noreturn]] inline void fail_expectation(const char* expectation, int line) {
  std::fprintf(stderr, "expectation failed at line %d: %s\nsteps:\n%s\n", line, expectation,
               fuzz_trace().c_str());
  std::abort();
}

}  // namespace gridsmooth::testing

#define FUZZ_EXPECT(condition) \
  ((condition) ? (void)0 : ::gridsmooth::testing::fail_expectation(#condition, __LINE__))

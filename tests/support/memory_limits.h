// Whether a memory limit (`ulimit -v`, `ulimit -d`, setrlimit) can be set on a process of this
// build: AddressSanitizer reserves terabytes of address space at start, so under it no such
// limit leaves room to run.
#pragma once

namespace gridsmooth::test_support {

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool MEMORY_LIMITS_WORK = false;
#else
inline constexpr bool MEMORY_LIMITS_WORK = true;
#endif

inline constexpr const char* NO_MEMORY_LIMITS =
    "AddressSanitizer reserves terabytes of address space: no memory limit leaves room to run";

}  // namespace gridsmooth::test_support

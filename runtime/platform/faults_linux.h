// Linux, x86-64 (SI_KERNEL for a general-protection fault): the Windows exception code of the
// processor fault that a signal reports, so that the same decisions are made on every build.
#pragma once

#include <cstdint>

namespace gridsmooth {

// A code that no exception has: for a signal sent by a process (kill, raise, sigqueue), which
// is no processor exception, and for a fault that has no Windows counterpart.
inline constexpr std::uint32_t NO_EXCEPTION_CODE = 0;

// `instruction` points at the faulting instruction; it is read only for a general-protection
// fault (SIGSEGV with SI_KERNEL), which is how x86 reports a privileged instruction.
std::uint32_t signal_exception_code(int signal_number, int signal_code, bool in_stack_guard,
                                    const std::uint8_t* instruction);

}  // namespace gridsmooth

// The Windows exception codes of the processor faults the run-time layer knows, named as
// Windows names them less the EXCEPTION_ prefix (which <windows.h> takes for its macros). The
// fault decisions are made on them on every build; the Linux layer translates signals into them.
#pragma once

#include <cstdint>

namespace gridsmooth::windows_exception {

inline constexpr std::uint32_t BREAKPOINT = 0x80000003;
inline constexpr std::uint32_t SINGLE_STEP = 0x80000004;
inline constexpr std::uint32_t ACCESS_VIOLATION = 0xC0000005;
inline constexpr std::uint32_t IN_PAGE_ERROR = 0xC0000006;
inline constexpr std::uint32_t ILLEGAL_INSTRUCTION = 0xC000001D;
inline constexpr std::uint32_t ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
inline constexpr std::uint32_t FLT_DENORMAL_OPERAND = 0xC000008D;
inline constexpr std::uint32_t FLT_DIVIDE_BY_ZERO = 0xC000008E;
inline constexpr std::uint32_t FLT_INEXACT_RESULT = 0xC000008F;
inline constexpr std::uint32_t FLT_INVALID_OPERATION = 0xC0000090;
inline constexpr std::uint32_t FLT_OVERFLOW = 0xC0000091;
inline constexpr std::uint32_t FLT_STACK_CHECK = 0xC0000092;
inline constexpr std::uint32_t FLT_UNDERFLOW = 0xC0000093;
inline constexpr std::uint32_t INT_DIVIDE_BY_ZERO = 0xC0000094;
inline constexpr std::uint32_t INT_OVERFLOW = 0xC0000095;
inline constexpr std::uint32_t PRIV_INSTRUCTION = 0xC0000096;
inline constexpr std::uint32_t STACK_OVERFLOW = 0xC00000FD;

}  // namespace gridsmooth::windows_exception

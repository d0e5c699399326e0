// Process services of the platform: the floating-point unit, the stack, code addresses as the
// report prints them, and the end of the process.
#pragma once

#include <cstdint>

#include "runtime/platform/frame_record.h"

namespace gridsmooth {

// The x87 control word loaded after every reset of the floating-point unit:
//   bits 0, 2, 3 clear   invalid operation, division by zero and overflow raise exceptions;
//   bits 1, 4, 5 set     denormal operand, underflow and inexact result stay masked (0x0032);
//   bits 8, 9 set        precision control: 64-bit significand (0x0300);
//   bits 10, 11 clear    rounding to nearest;
//   bit 12 set           infinity control (0x1000).
inline constexpr std::uint16_t FPU_CONTROL_WORD = 0x1332;

// Resets the floating-point unit and loads FPU_CONTROL_WORD (and the matching SSE exception
// masks where there is SSE).
void reset_fpu();

// The bounds of the stack the main body runs on.
StackBounds main_stack_bounds();

// A code address as the report prints it: 32 bits, stable from run to run.
std::uint32_t report_address(std::uintptr_t address);

[[noreturn]] void exit_process(std::uint32_t code);

}  // namespace gridsmooth

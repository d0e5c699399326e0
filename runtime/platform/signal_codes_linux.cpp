// Linux, x86-64 (SI_KERNEL, SI_TKILL, the x86 privileged opcodes): signal codes as Windows
// exception codes.
#include "runtime/platform/faults_linux.h"

#include <csignal>

#include "runtime/platform/windows_exceptions.h"

namespace gridsmooth {
namespace {

// Signals that the kernel raises for a fault carry a positive code, while kill, sigqueue and
// tgkill give 0, -1 and -6 on Linux. SI_KERNEL is 128, so it passes as a real fault.
bool sent_by_process(int signal_code) {
  return signal_code <= 0 || signal_code == SI_USER || signal_code == SI_QUEUE ||
         signal_code == SI_TKILL;
}

// hlt, cli, sti, and in/out with an immediate or a DX port.
bool privileged_opcode(std::uint8_t opcode) {
  return opcode == 0xF4 || opcode == 0xFA || opcode == 0xFB || (opcode >= 0xE4 && opcode <= 0xE7) ||
         (opcode >= 0xEC && opcode <= 0xEF);
}

std::uint32_t segmentation_code(int signal_code, bool in_stack_guard,
                                const std::uint8_t* instruction) {
  // The guard test comes first, so an overflow is settled without reading the instruction.
  if (in_stack_guard) return windows_exception::STACK_OVERFLOW;
  // x86-64 reports a general protection fault as SI_KERNEL and a page fault under other codes. The
  // opcode is read second because a jump to an unmapped address page-faults too, and reading there
  // would fault again.
  if (signal_code == SI_KERNEL && privileged_opcode(*instruction)) {
    return windows_exception::PRIV_INSTRUCTION;
  }
  return windows_exception::ACCESS_VIOLATION;
}

std::uint32_t arithmetic_code(int signal_code) {
  switch (signal_code) {
    // INT_MIN / -1 raises the same processor trap as a zero divisor, so it also arrives here.
    case FPE_INTDIV: return windows_exception::INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF: return windows_exception::INT_OVERFLOW;
    case FPE_FLTDIV: return windows_exception::FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return windows_exception::FLT_OVERFLOW;
    case FPE_FLTUND: return windows_exception::FLT_UNDERFLOW;
    case FPE_FLTRES: return windows_exception::FLT_INEXACT_RESULT;
    case FPE_FLTINV: return windows_exception::FLT_INVALID_OPERATION;
    case FPE_FLTSUB: return windows_exception::ARRAY_BOUNDS_EXCEEDED;
    default: return NO_EXCEPTION_CODE;
  }
}

std::uint32_t illegal_instruction_code(int signal_code) {
  const bool privileged = signal_code == ILL_PRVOPC || signal_code == ILL_PRVREG;
  return privileged ? windows_exception::PRIV_INSTRUCTION : windows_exception::ILLEGAL_INSTRUCTION;
}

std::uint32_t trap_code(int signal_code) {
  // A hardware breakpoint counts as a single step, as on Windows; int3 arrives as SI_KERNEL and
  // falls through to BREAKPOINT.
  const bool single_step = signal_code == TRAP_TRACE || signal_code == TRAP_HWBKPT;
  return single_step ? windows_exception::SINGLE_STEP : windows_exception::BREAKPOINT;
}

}  // namespace

std::uint32_t signal_exception_code(int signal_number, int signal_code, bool in_stack_guard,
                                    const std::uint8_t* instruction) {
  // This must precede the switch: a SIGSEGV sent with kill has no faulting instruction to
  // classify.
  if (sent_by_process(signal_code)) return NO_EXCEPTION_CODE;
  switch (signal_number) {
    case SIGSEGV: return segmentation_code(signal_code, in_stack_guard, instruction);
    case SIGBUS: return windows_exception::IN_PAGE_ERROR;
    case SIGFPE: return arithmetic_code(signal_code);
    case SIGILL: return illegal_instruction_code(signal_code);
    case SIGTRAP: return trap_code(signal_code);
    default: return NO_EXCEPTION_CODE;
  }
}

}  // namespace gridsmooth

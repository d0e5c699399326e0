/*
 * Turns a POSIX signal number and its code into the Windows exception code for the same fault. The
 * entry point at the end first drops signals that a process sent, then picks a helper by signal
 * number, and each helper refines the result from the signal code. Segmentation faults also need
 * the stack guard flag and the bytes at the faulting instruction. Whatever has no counterpart
 * comes back as NO_EXCEPTION_CODE. No state is kept between calls.
 */
#include "runtime/platform/signal_exception_code.h"

#include <csignal>

namespace gridsmooth {
namespace {

// These are Windows' own numeric values and must stay exact. The leading 8 marks a warning status,
// the leading C an error.
constexpr std::uint32_t EXCEPTION_SINGLE_STEP = 0x80000004;
constexpr std::uint32_t EXCEPTION_BREAKPOINT = 0x80000003;
constexpr std::uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr std::uint32_t EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr std::uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr std::uint32_t EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr std::uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr std::uint32_t EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr std::uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr std::uint32_t EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr std::uint32_t EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr std::uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr std::uint32_t EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr std::uint32_t EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr std::uint32_t EXCEPTION_STACK_OVERFLOW = 0xC00000FD;

bool sent_by_process(int signal_code) {
  return signal_code <= 0 || signal_code == SI_USER || signal_code == SI_QUEUE ||
         signal_code == SI_TKILL;
}

// hlt, cli, sti, and in/out with an immediate or a DX port.
bool privileged_opcode(std::uint8_t opcode) {
  return opcode == 0xF4 || opcode == 0xFA || opcode == 0xFB ||
         (opcode >= 0xE4 && opcode <= 0xE7) || (opcode >= 0xEC && opcode <= 0xEF);
}

std::uint32_t segmentation_code(int signal_code, bool in_stack_guard,
                                const std::uint8_t* instruction) {
  if (in_stack_guard) return EXCEPTION_STACK_OVERFLOW;
  // The pointer must be readable whenever the code is SI_KERNEL and the guard flag is false. An
  // access through a non-canonical address also gives SI_KERNEL, but with an ordinary opcode such
  // as 0x8B it stays an access violation.
  if (signal_code == SI_KERNEL && privileged_opcode(*instruction)) {
    return EXCEPTION_PRIV_INSTRUCTION;
  }
  return EXCEPTION_ACCESS_VIOLATION;
}

std::uint32_t arithmetic_code(int signal_code) {
  switch (signal_code) {
    case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
    case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
    case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
    case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
    case FPE_FLTINV: return EXCEPTION_FLT_INVALID_OPERATION;
    case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
    // A code outside the list, such as FPE_FLTUNK, is left unclassified rather than given a
    // guessed cause.
    default: return NO_EXCEPTION_CODE;
  }
}

std::uint32_t illegal_instruction_code(int signal_code) {
  // Both a privileged opcode and a privileged register count; other codes, such as ILL_ILLOPN,
  // mean an illegal instruction.
  const bool privileged = signal_code == ILL_PRVOPC || signal_code == ILL_PRVREG;
  return privileged ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
}

std::uint32_t trap_code(int signal_code) {
  const bool single_step = signal_code == TRAP_TRACE || signal_code == TRAP_HWBKPT;
  return single_step ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
}

}  // namespace

std::uint32_t signal_exception_code(int signal_number, int signal_code, bool in_stack_guard,
                                    const std::uint8_t* instruction) {
  if (sent_by_process(signal_code)) return NO_EXCEPTION_CODE;
  switch (signal_number) {
    case SIGSEGV: return segmentation_code(signal_code, in_stack_guard, instruction);
    // The signal code is not consulted here, so every bus error the kernel raises gets this one
    // code.
    case SIGBUS: return EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE: return arithmetic_code(signal_code);
    case SIGILL: return illegal_instruction_code(signal_code);
    case SIGTRAP: return trap_code(signal_code);
    default: return NO_EXCEPTION_CODE;
  }
}

}  // namespace gridsmooth

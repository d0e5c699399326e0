/*
 * Checks how signal_exception_code turns a Linux signal number and code into a Windows exception
 * code, without raising any signal: the tests pass plain values, a stack-guard flag and the bytes
 * of an instruction, and compare the result. Three parameterized suites take their rows from the
 * lists that instantiate them: processor faults, sent signals, and the opcodes in and around the
 * privileged ones. A separate test turns the stack-guard flag on, which outranks the signal code.
 */
#include "runtime/platform/faults_linux.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ios>
#include <ostream>

namespace gridsmooth::testing {
namespace {

// Its first byte, 0x8B, is no privileged opcode, so the SIGSEGV row with SI_KERNEL must come out
// as an access violation, 0xC0000005, and not as 0xC0000096.
constexpr std::uint8_t ORDINARY_INSTRUCTION[] = {0x8B, 0x00};  // mov (%rax), %eax

struct SignalCase {
  int signal_number;
  int signal_code;
  std::uint32_t exception_code;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row with it; without
// it the row would be printed as raw bytes. std::hex stands after the two decimal numbers because
// it changes the integers that follow it.
void PrintTo(const SignalCase& given, std::ostream* out) {
  *out << "signal " << given.signal_number << " code " << given.signal_code << " to 0x" << std::hex
       << given.exception_code;
}

class ProcessorSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProcessorSignal, TranslatesToTheWindowsCodeOfTheSameFault) {
  const SignalCase& given = GetParam();
  EXPECT_EQ(
      signal_exception_code(given.signal_number, given.signal_code, false, ORDINARY_INSTRUCTION),
      given.exception_code);
}

// SI_KERNEL appears with two results: an access violation for SIGSEGV and a breakpoint for
// SIGTRAP. The code therefore cannot be translated without the signal number.
INSTANTIATE_TEST_SUITE_P(
    EveryTranslation, ProcessorSignal,
    ::testing::Values(
        SignalCase{SIGSEGV, SEGV_MAPERR, 0xC0000005}, SignalCase{SIGSEGV, SEGV_ACCERR, 0xC0000005},
        SignalCase{SIGSEGV, SI_KERNEL, 0xC0000005}, SignalCase{SIGBUS, BUS_ADRERR, 0xC0000006},
        SignalCase{SIGBUS, BUS_OBJERR, 0xC0000006}, SignalCase{SIGFPE, FPE_INTDIV, 0xC0000094},
        SignalCase{SIGFPE, FPE_INTOVF, 0xC0000095}, SignalCase{SIGFPE, FPE_FLTDIV, 0xC000008E},
        SignalCase{SIGFPE, FPE_FLTOVF, 0xC0000091}, SignalCase{SIGFPE, FPE_FLTUND, 0xC0000093},
        SignalCase{SIGFPE, FPE_FLTINV, 0xC0000090}, SignalCase{SIGFPE, FPE_FLTSUB, 0xC000008C},
        SignalCase{SIGFPE, FPE_FLTRES, 0xC000008F}, SignalCase{SIGILL, ILL_ILLOPC, 0xC000001D},
        SignalCase{SIGILL, ILL_ILLOPN, 0xC000001D}, SignalCase{SIGILL, ILL_PRVOPC, 0xC0000096},
        SignalCase{SIGILL, ILL_PRVREG, 0xC0000096}, SignalCase{SIGTRAP, TRAP_TRACE, 0x80000004},
        SignalCase{SIGTRAP, TRAP_HWBKPT, 0x80000004}, SignalCase{SIGTRAP, TRAP_BRKPT, 0x80000003},
        SignalCase{SIGTRAP, SI_KERNEL, 0x80000003}));

// kill, sigqueue, tkill and raise send signals; they are no processor exceptions.
class SentSignal : public ::testing::TestWithParam<int> {};

// Crosses each sender code with the five signals translated above. The signal number must not be
// enough: SIGSEGV with SEGV_MAPERR has an exception code, SIGSEGV with SI_USER has none.
TEST_P(SentSignal, HasNoExceptionCode) {
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) {
    EXPECT_EQ(signal_exception_code(signal_number, GetParam(), false, ORDINARY_INSTRUCTION),
              NO_EXCEPTION_CODE)
        << "signal " << signal_number;
  }
}

// The last value, -100, is no named sender; it covers the rule that Linux gives codes of zero or
// below to signals sent by a process.
INSTANTIATE_TEST_SUITE_P(EverySender, SentSignal,
                         ::testing::Values(SI_USER, SI_QUEUE, SI_TKILL, SI_TIMER, SI_MESGQ,
                                           SI_ASYNCIO, SI_SIGIO, -100));

// The true flag wins over the code: SIGSEGV with SEGV_ACCERR gives 0xC0000005 without it and
// 0xC00000FD with it.
TEST(StackGuardFault, IsAStackOverflowWhateverItsCode) {
  constexpr int SIGNAL_CODES[] = {SEGV_MAPERR, SEGV_ACCERR, SI_KERNEL};
  for (int signal_code : SIGNAL_CODES) {
    EXPECT_EQ(signal_exception_code(SIGSEGV, signal_code, true, ORDINARY_INSTRUCTION), 0xC00000FDu);
  }
}

// x86 reports a privileged instruction as a general-protection fault (SIGSEGV, SI_KERNEL).
// Privileged to a program are hlt, cli, sti and the port transfers in and out, with an
// immediate port (0xE4 to 0xE7) or the DX port (0xEC to 0xEF); the opcodes beside them are
// not, and no other fault looks at the instruction.
constexpr std::uint32_t PRIVILEGED = 0xC0000096;
constexpr std::uint32_t ACCESS_VIOLATION = 0xC0000005;

struct InstructionCase {
  const char* instruction;
  std::uint8_t opcode;
  int signal_code;
  std::uint32_t exception_code;
};

void PrintTo(const InstructionCase& given, std::ostream* out) { *out << given.instruction; }

class FaultingInstruction : public ::testing::TestWithParam<InstructionCase> {};

TEST_P(FaultingInstruction, IsPrivilegedOnlyWhenAUserProgramMayNotRunIt) {
  const InstructionCase& given = GetParam();
  const std::uint8_t instruction[] = {given.opcode, 0x00};
  EXPECT_EQ(signal_exception_code(SIGSEGV, given.signal_code, false, instruction),
            given.exception_code);
}

// The rows sit on the edges of the opcode ranges: 0xE4 and 0xE7 are privileged, 0xE3 and 0xE8
// beside them are not. The last two rows pair hlt with page-fault codes, where the opcode must be
// ignored.
INSTANTIATE_TEST_SUITE_P(
    ByRule, FaultingInstruction,
    ::testing::Values(InstructionCase{"hlt", 0xF4, SI_KERNEL, PRIVILEGED},
                      InstructionCase{"cli", 0xFA, SI_KERNEL, PRIVILEGED},
                      InstructionCase{"sti", 0xFB, SI_KERNEL, PRIVILEGED},
                      InstructionCase{"in al, imm8", 0xE4, SI_KERNEL, PRIVILEGED},
                      InstructionCase{"out imm8, eax", 0xE7, SI_KERNEL, PRIVILEGED},
                      InstructionCase{"in al, dx", 0xEC, SI_KERNEL, PRIVILEGED},
                      InstructionCase{"out dx, eax", 0xEF, SI_KERNEL, PRIVILEGED},
                      InstructionCase{"jecxz, below in imm8", 0xE3, SI_KERNEL, ACCESS_VIOLATION},
                      InstructionCase{"call, above out imm8", 0xE8, SI_KERNEL, ACCESS_VIOLATION},
                      InstructionCase{"jmp short, below in dx", 0xEB, SI_KERNEL, ACCESS_VIOLATION},
                      InstructionCase{"rep, below hlt", 0xF3, SI_KERNEL, ACCESS_VIOLATION},
                      InstructionCase{"cmc, above hlt", 0xF5, SI_KERNEL, ACCESS_VIOLATION},
                      InstructionCase{"stc, below cli", 0xF9, SI_KERNEL, ACCESS_VIOLATION},
                      InstructionCase{"cld, above sti", 0xFC, SI_KERNEL, ACCESS_VIOLATION},
                      InstructionCase{"hlt at a missing page", 0xF4, SEGV_MAPERR, ACCESS_VIOLATION},
                      InstructionCase{"hlt at a protected page", 0xF4, SEGV_ACCERR,
                                      ACCESS_VIOLATION}));

}  // namespace
}  // namespace gridsmooth::testing

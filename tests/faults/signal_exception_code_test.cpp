#include "runtime/platform/faults_posix.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ios>
#include <ostream>

namespace gridsmooth {
namespace {

constexpr std::uint8_t ORDINARY_INSTRUCTION[] = {0x8B, 0x00};  // mov (%rax), %eax

struct SignalCase {
  int signal_number;
  int signal_code;
  std::uint32_t exception_code;
};

void PrintTo(const SignalCase& given, std::ostream* out) {
  *out << "signal " << given.signal_number << " code " << given.signal_code << " to 0x"
       << std::hex << given.exception_code;
}

class ProcessorSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(ProcessorSignal, TranslatesToTheWindowsCodeOfTheSameFault) {
  const SignalCase& given = GetParam();
  EXPECT_EQ(signal_exception_code(given.signal_number, given.signal_code, false,
                                  ORDINARY_INSTRUCTION),
            given.exception_code);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTranslation, ProcessorSignal,
    testing::Values(SignalCase{SIGSEGV, SEGV_MAPERR, 0xC0000005},
                    SignalCase{SIGSEGV, SEGV_ACCERR, 0xC0000005},
                    SignalCase{SIGSEGV, SI_KERNEL, 0xC0000005},
                    SignalCase{SIGBUS, BUS_ADRERR, 0xC0000006},
                    SignalCase{SIGBUS, BUS_OBJERR, 0xC0000006},
                    SignalCase{SIGFPE, FPE_INTDIV, 0xC0000094},
                    SignalCase{SIGFPE, FPE_INTOVF, 0xC0000095},
                    SignalCase{SIGFPE, FPE_FLTDIV, 0xC000008E},
                    SignalCase{SIGFPE, FPE_FLTOVF, 0xC0000091},
                    SignalCase{SIGFPE, FPE_FLTUND, 0xC0000093},
                    SignalCase{SIGFPE, FPE_FLTINV, 0xC0000090},
                    SignalCase{SIGFPE, FPE_FLTSUB, 0xC000008C},
                    SignalCase{SIGFPE, FPE_FLTRES, 0xC000008F},
                    SignalCase{SIGILL, ILL_ILLOPC, 0xC000001D},
                    SignalCase{SIGILL, ILL_ILLOPN, 0xC000001D},
                    SignalCase{SIGILL, ILL_PRVOPC, 0xC0000096},
                    SignalCase{SIGILL, ILL_PRVREG, 0xC0000096},
                    SignalCase{SIGTRAP, TRAP_TRACE, 0x80000004},
                    SignalCase{SIGTRAP, TRAP_HWBKPT, 0x80000004},
                    SignalCase{SIGTRAP, TRAP_BRKPT, 0x80000003},
                    SignalCase{SIGTRAP, SI_KERNEL, 0x80000003}));

// kill, sigqueue, tkill and raise send signals; they are no processor exceptions.
class SentSignal : public testing::TestWithParam<int> {};

TEST_P(SentSignal, HasNoExceptionCode) {
  for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) {
    EXPECT_EQ(signal_exception_code(signal_number, GetParam(), false, ORDINARY_INSTRUCTION),
              NO_EXCEPTION_CODE)
        << "signal " << signal_number;
  }
}

INSTANTIATE_TEST_SUITE_P(EverySender, SentSignal,
                         testing::Values(SI_USER, SI_QUEUE, SI_TKILL, SI_TIMER, SI_MESGQ,
                                         SI_ASYNCIO, SI_SIGIO, -100));

TEST(StackGuardFault, IsAStackOverflowWhateverItsCode) {
  constexpr int SIGNAL_CODES[] = {SEGV_MAPERR, SEGV_ACCERR, SI_KERNEL};
  for (int signal_code : SIGNAL_CODES) {
    EXPECT_EQ(signal_exception_code(SIGSEGV, signal_code, true, ORDINARY_INSTRUCTION),
              0xC00000FDu);
  }
}

TEST(GeneralProtectionFault, AtAPrivilegedInstructionIsAPrivilegedInstruction) {
  for (std::uint8_t opcode : {0xF4, 0xFA, 0xFB, 0xE4, 0xE5, 0xE6, 0xE7, 0xEC, 0xED, 0xEE,
                              0xEF}) {
    const std::uint8_t instruction[] = {opcode, 0x00};
    EXPECT_EQ(signal_exception_code(SIGSEGV, SI_KERNEL, false, instruction), 0xC0000096u)
        << "opcode " << int{opcode};
  }
}

TEST(GeneralProtectionFault, AtAnyOtherInstructionIsAnAccessViolation) {
  for (std::uint8_t opcode : {0xE3, 0xE8, 0xEB, 0xF0, 0xF3, 0xF5, 0xF9, 0xFC}) {
    const std::uint8_t instruction[] = {opcode, 0x00};
    EXPECT_EQ(signal_exception_code(SIGSEGV, SI_KERNEL, false, instruction), 0xC0000005u)
        << "opcode " << int{opcode};
  }
}

TEST(PrivilegedOpcodeByte, CountsOnlyForAGeneralProtectionFault) {
  const std::uint8_t halt[] = {0xF4};
  EXPECT_EQ(signal_exception_code(SIGSEGV, SEGV_MAPERR, false, halt), 0xC0000005u);
}

}  // namespace
}  // namespace gridsmooth

// Linux, glibc, x86-64 (gregs[REG_RIP], fxrstor64): fault handling.
//
// Processor faults arrive as signals and are translated into the Windows
// exception codes of the same faults, for the same decisions as on win32. An accepted
// fault is reported from the handler, on the alternate stack, which stands in for resuming on a
// faulting stack that a stack overflow would not survive.
#include <signal.h>
#include <ucontext.h>

#include <cstddef>

#include "runtime/platform/faults.h"
#include "runtime/platform/faults_linux.h"
#include "runtime/platform/process.h"
#include "runtime/platform/process_linux.h"

namespace gridsmooth {
namespace {

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

constexpr std::size_t ALTERNATE_STACK_SIZE = 64u << 10;
alignas(16) unsigned char alternate_stack[ALTERNATE_STACK_SIZE];

FaultHooks fault_hooks{};

// The faulting routine's frame record, when the frame pointer lies in the main body's stack.
const FrameRecord* faulting_frame(const mcontext_t& context) {
  const auto frame_pointer = static_cast<std::uintptr_t>(context.gregs[REG_RBP]);
  const StackBounds bounds = main_stack_bounds();
  const bool inside = frame_pointer >= bounds.low && frame_pointer < bounds.high &&
                      bounds.high - frame_pointer >= sizeof(FrameRecord);
  return inside ? reinterpret_cast<const FrameRecord*>(frame_pointer) : nullptr;
}

// A handler starts with a fresh floating-point state; the report is to see the faulting one,
// as if the faulting thread had resumed.
void restore_faulting_fpu_state(const ucontext_t& context) {
  asm volatile("fxrstor64 %0" : : "m"(*context.uc_mcontext.fpregs));
}

void restore_default_action(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigaction(signal_number, &default_action, nullptr);
}

// With the default action back in place the signal ends the process as it would have without
// a handler; returning would not, since after a trap or a sent signal the program carries on.
[[noreturn]] void end_as_the_system_would(int signal_number) {
  restore_default_action(signal_number);
  raise(signal_number);
  exit_process(128 + static_cast<std::uint32_t>(signal_number));
}

void fault_handler(int signal_number, siginfo_t* info, void* untyped_context) {
  const auto& context = *static_cast<const ucontext_t*>(untyped_context);
  const auto site = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
  const bool in_guard = overflows_main_stack(reinterpret_cast<std::uintptr_t>(info->si_addr));
  const std::uint32_t code = signal_exception_code(signal_number, info->si_code, in_guard,
                                                   reinterpret_cast<const std::uint8_t*>(site));
  const FrameRecord* frame = faulting_frame(context.uc_mcontext);
  switch (fault_hooks.decide(code, site, frame)) {
    case FaultDecision::decline: end_as_the_system_would(signal_number);
    case FaultDecision::end_reported_error: fault_hooks.end_reported_error(); break;
    case FaultDecision::raise:
      restore_faulting_fpu_state(context);
      fault_hooks.raise(frame);
      break;
  }
}

}  // namespace

void install_fault_handler(const FaultHooks& hooks) {
  fault_hooks = hooks;
  stack_t alternate{};
  alternate.ss_sp = alternate_stack;
  alternate.ss_size = sizeof alternate_stack;
  sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_sigaction = fault_handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal_number : FAULT_SIGNALS) sigaction(signal_number, &action, nullptr);
}

// Nothing to undo: the process ends with `_exit` right after this, and nothing runs between
// the two that could fault, so the handlers end with the process unused.
void remove_fault_handler() {}

}  // namespace gridsmooth

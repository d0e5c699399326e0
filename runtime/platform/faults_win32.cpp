// win32 fault handling: the process-wide unhandled-exception filter, which hands an accepted
// fault to `fault_resume` by rewriting the faulting context.
#include "runtime/platform/faults.h"

#include <windows.h>

// The assembly stubs the filter resumes the faulting thread in. Each moves to a reserve stack
// unless it is on it already; `fault_resume` then calls `gridsmooth_raise_from_fault_resume`
// with the faulting frame record (EBP), `fault_end` calls `gridsmooth_end_from_fault_end`.
extern "C" void fault_resume();
extern "C" void fault_end();

namespace gridsmooth {
namespace {

FaultHooks fault_hooks{};
std::uint32_t start_stack_segment = 0;

std::uint32_t current_stack_segment() {
  std::uint16_t selector = 0;
  asm("movw %%ss, %0" : "=r"(selector));
  return selector;
}

LONG WINAPI exception_filter(EXCEPTION_POINTERS* pointers) {
  CONTEXT& context = *pointers->ContextRecord;
  const auto* frame = context.SegSs == start_stack_segment
                          ? reinterpret_cast<const FrameRecord*>(context.Ebp)
                          : nullptr;
  switch (fault_hooks.decide(pointers->ExceptionRecord->ExceptionCode, context.Eip, frame)) {
    case FaultDecision::decline: return EXCEPTION_CONTINUE_SEARCH;
    case FaultDecision::raise: context.Eip = reinterpret_cast<DWORD>(fault_resume); break;
    // Ended from the resumed thread, not from here: after a stack overflow the filter has
    // too little stack to end the process.
    case FaultDecision::end_reported_error: context.Eip = reinterpret_cast<DWORD>(fault_end); break;
  }
  pointers->ExceptionRecord->ExceptionCode = 0;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void install_fault_handler(const FaultHooks& hooks) {
  fault_hooks = hooks;
  SetUnhandledExceptionFilter(exception_filter);
  start_stack_segment = current_stack_segment();
}

void remove_fault_handler() { SetUnhandledExceptionFilter(nullptr); }

}  // namespace gridsmooth

// Neither returns: the stubs that call them hold no road back.
extern "C" void gridsmooth_raise_from_fault_resume(const gridsmooth::FrameRecord* frame) {
  gridsmooth::fault_hooks.raise(frame);
}

extern "C" void gridsmooth_end_from_fault_end() { gridsmooth::fault_hooks.end_reported_error(); }

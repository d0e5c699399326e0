// win32 process services: the floating-point unit, the thread's stack, report addresses and the
// end of the process.
#include "runtime/platform/process.h"

#include <windows.h>

namespace gridsmooth {
namespace {

// The thread information block, through its self pointer at FS:0x18 (NtCurrentTeb's inline
// read of it trips the compiler's array-bounds check).
const NT_TIB* thread_information_block() {
  const NT_TIB* block = nullptr;
  asm("movl %%fs:0x18, %0" : "=r"(block));
  return block;
}

}  // namespace

void reset_fpu() {
  const std::uint16_t control_word = FPU_CONTROL_WORD;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control_word));
}

StackBounds main_stack_bounds() {
  const NT_TIB* block = thread_information_block();
  return {reinterpret_cast<std::uintptr_t>(block->StackLimit),
          reinterpret_cast<std::uintptr_t>(block->StackBase)};
}

// The image is linked at a fixed base, so addresses are the same on every run as they are.
std::uint32_t report_address(std::uintptr_t address) { return static_cast<std::uint32_t>(address); }

void exit_process(std::uint32_t code) { ExitProcess(code); }

}  // namespace gridsmooth

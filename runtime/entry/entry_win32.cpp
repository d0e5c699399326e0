// The win32 process entry: what runs before the main body, on the platform layer
// beneath it. The image links no C run-time, so the process starts here and nothing runs
// before the exception filter is installed. Then the processor's features (which the kernel
// choice reads), the image's static constructors, the floating-point unit, and the main body
// with a null caller-frame link.
#include "runtime/fault_decisions.h"
#include "runtime/platform/faults.h"
#include "runtime/platform/process.h"

// The assembly stub: clears EBP and calls `main_body`.
extern "C" [[noreturn]] void gridsmooth_enter_main_body();

// The linker's list of static constructors: -1, the constructors, a null end.
extern "C" void (*__CTOR_LIST__[])();

namespace gridsmooth {
namespace {

// Last to first, as the list is laid out for: those of a higher priority come later in it.
void run_static_constructors() {
  int count = 0;
  while (__CTOR_LIST__[count + 1] != nullptr) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
}

}  // namespace
}  // namespace gridsmooth

// The loader enters with the stack aligned to 4 bytes only.
extern "C" [[noreturn, gnu::force_align_arg_pointer]] void gridsmooth_entry() {
  using namespace gridsmooth;
  install_fault_handler(FAULT_DECISION_HOOKS);
  __builtin_cpu_init();
  run_static_constructors();
  reset_fpu();
  gridsmooth_enter_main_body();
}

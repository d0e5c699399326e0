// The win32 process entry: the one place that wires the run-time layer to the platform layer
// beneath it. The exception filter and the floating-point unit first, then the main body with
// a null caller-frame link.
#include "runtime/fault_decisions.h"
#include "runtime/platform/faults.h"
#include "runtime/platform/process.h"

// The assembly stub: clears EBP and calls `main_body`.
extern "C" [[noreturn]] void gridsmooth_enter_main_body();

int main() {
  using namespace gridsmooth;
  install_fault_handler(EXCEPTION_FILTER_HOOKS);
  reset_fpu();
  gridsmooth_enter_main_body();
}

// Linux, x86-64: the process entry.
//
// Makes the process safe to run the tool in (standard descriptors, the command line, the
// signals of failed writes, the fault handler, the load bias, the floating-point unit), then
// enters the main body on the tool's own stack (or, where that cannot be mapped, on the
// process's own).
#include "runtime/command_line_from_argv.h"
#include "runtime/fault_decisions.h"
#include "runtime/platform/faults.h"
#include "runtime/platform/process.h"
#include "runtime/platform/process_linux.h"
#include "runtime/platform/system_calls_linux.h"

// The assembly stub: moves the stack pointer to `stack_top` unless that is null, clears the
// frame pointer and calls `main_body`, so its frame record holds a null link.
extern "C" [[noreturn]] void gridsmooth_enter_main_body(void* stack_top);

int main(int argc, char** argv) {
  using namespace gridsmooth;
  secure_standard_descriptors();
  set_command_line(command_line_from_argv(argc, argv));
  ignore_write_signals();
  install_fault_handler(FAULT_DECISION_HOOKS);
  record_load_bias();
  reset_fpu();
  gridsmooth_enter_main_body(set_up_main_stack());
}

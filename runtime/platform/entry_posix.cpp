// The POSIX process entry: makes the process safe to run the tool in, then enters the main body
// on the tool's own stack (or, where that cannot be mapped, on the process's own).
#include <csignal>

#include "runtime/exception_filter.h"
#include "runtime/platform/faults.h"
#include "runtime/platform/posix_process.h"
#include "runtime/platform/posix_start.h"
#include "runtime/platform/process.h"

// The assembly stub: moves the stack pointer to `stack_top` unless that is null, clears the
// frame pointer and calls `main_body`, so its frame record holds a null link.
extern "C" [[noreturn]] void gridsmooth_enter_main_body(void* stack_top);

int main(int argc, char** argv) {
  using namespace gridsmooth;
  secure_standard_descriptors();
  adopt_process_arguments(argc, argv);
  // A write to a pipe without a reader or past the file size limit fails and sets its status
  // instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  install_fault_handler(EXCEPTION_FILTER_HOOKS);
  record_load_bias();
  reset_fpu();
  gridsmooth_enter_main_body(set_up_main_stack());
}

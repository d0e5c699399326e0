// A stand-in for the tool that names the pass kernel chosen after its start-up: the image has no
// C run-time to ask the processor for it, so its entry must.
#include "grid/smooth_pass_kernels.h"
#include "runtime/report_output.h"
#include "runtime/run_error.h"
#include "runtime/startup.h"

extern "C" void main_body() {
  using namespace gridsmooth;
  runtime_startup();
  report_write(chosen_pass_kernel().name);
  report_write_line_end();
  exit_sequence();
}

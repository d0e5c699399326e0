#include "runtime/startup.h"

#include "runtime/arguments.h"
#include "runtime/io_status.h"
#include "runtime/report_output.h"
#include "runtime/run_error.h"

namespace gridsmooth {

void runtime_startup() {
  bind_report_output(system_calls.standard_output());
  split_command_line();
  // Running out of memory while splitting ends the run here, with its report.
  check_io();
  io_status = 0;
  last_os_error = 0;
}

}  // namespace gridsmooth

#include "runtime/startup.h"

#include "runtime/arguments.h"
#include "runtime/io_status.h"
#include "runtime/memory_pool.h"
#include "runtime/report_output.h"

namespace gridsmooth {

void runtime_startup() {
  prepare_memory_pool();
  bind_report_output(system_calls.standard_output());
  split_command_line();
  io_status = 0;
  last_os_error = 0;
}

}  // namespace gridsmooth

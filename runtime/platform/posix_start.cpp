#include "runtime/platform/posix_start.h"

#include "runtime/platform/argv_command_line.h"
#include "runtime/platform/posix_process_inputs.h"

namespace gridsmooth {

void adopt_process_arguments(int argc, char** argv) {
  set_command_line(command_line_from_argv(argc, argv));
}

}  // namespace gridsmooth

#include "runtime/platform/posix_start.h"

#include <cstdlib>

#include "runtime/platform/argv_command_line.h"
#include "runtime/platform/posix_process_inputs.h"

namespace gridsmooth {

// The line lives as long as the process. Without memory for it the line stays null, which the
// splitting reports as a run-time error once the report stream exists.
void adopt_process_arguments(int argc, char** argv) {
  auto* line = static_cast<char*>(std::malloc(command_line_length(argc, argv) + 1));
  if (line != nullptr) write_command_line(argc, argv, line);
  set_command_line(line);
}

}  // namespace gridsmooth

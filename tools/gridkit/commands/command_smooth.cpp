#include "tools/gridkit/commands/command_smooth.h"

#include <utility>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/grid_files.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

void smooth_grid_file(const SmoothOptions& options, Progress progress) {
  const GridFormat format = output_format(options.output, options.formats.of_output());
  auto grid = load_grid(options.input, options.formats.of_input());
  grid = smoothed(std::move(grid), options.passes, options.threads, progress);
  save_grid(options.output, format, *grid);
}

int run_command(const SmoothOptions& options) {
  smooth_grid_file(options, Progress::shown_on_a_terminal);
  return 0;
}

}  // namespace gridkit

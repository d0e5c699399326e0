#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

int run_command(const ConvertOptions& options) {
  convert_grid_file(options.input, options.formats.of_input(options.input), options.output,
                    options.formats.of_output(options.output));
  return 0;
}

}  // namespace gridkit

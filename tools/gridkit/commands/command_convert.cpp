/*
 * Carries out the convert subcommand with a single file conversion, settling the output's format
 * from its path and the options first, and returns 0 once that finishes.
 */
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/grid_files.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

int run_command(const ConvertOptions& options) {
  convert_grid_file(options.input, options.formats.of_input(), options.output,
                    output_format(options.output, options.formats.of_output()), options.formats.raw,
                    options.formats.layout_of_output());
  return 0;
}

}  // namespace gridkit

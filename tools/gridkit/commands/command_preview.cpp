#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/grid_files.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

int run_command(const PreviewCommandOptions& options) {
  check_picture_name(options.output);
  std::vector<SizedGrid> grids;
  for (const std::string& input : options.inputs) {
    grids.push_back(load_grid(input, options.formats.of_input(), options.formats.raw).grid);
  }
  std::vector<const SizedGrid*> shown;
  for (const SizedGrid& grid : grids) shown.push_back(&grid);
  save_picture(options.output, preview_picture(shown, options.picture));
  return 0;
}

}  // namespace gridkit

#include <memory>
#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

int run_command(const PreviewCommandOptions& options) {
  std::vector<std::unique_ptr<Grid>> grids;
  std::vector<const Grid*> shown;
  for (const std::string& input : options.inputs) {
    grids.push_back(load_grid(input, options.formats.of_input(input)));
    shown.push_back(grids.back().get());
  }
  save_picture(options.output, preview_picture(shown, options.picture));
  return 0;
}

}  // namespace gridkit

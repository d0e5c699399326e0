#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/grid_files.h"

namespace gridkit {

int run_command(const PreviewCommandOptions& options) {
  check_picture_name(options.output);
  std::vector<GridFile> files;
  for (const std::string& input : options.inputs) {
    files.push_back(load_grid(input, options.formats.of_input(), options.formats.raw));
  }
  std::vector<ShownGrid> shown;
  for (const GridFile& file : files) shown.push_back({&file.grid, nodata_of(file, options.nodata)});
  save_picture(options.output, preview_picture(shown, options.picture));
  return 0;
}

}  // namespace gridkit

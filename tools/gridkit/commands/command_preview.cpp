#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/files/named_descriptor.h"

namespace gridkit {

int run_command(const PreviewCommandOptions& options) {
  check_picture_name(options.output);
  std::vector<GridFile> files;
  for (const std::string& input : options.inputs) {
    files.push_back(load_one_band(input, options.formats.of_input(), options.formats.raw,
                                  options.formats.band));
  }
  std::vector<ShownGrid> shown;
  for (std::size_t index = 0; index < files.size(); ++index) {
    const GridFile& file = files[index];
    shown.push_back({&file.bands.first(),
                     chosen_nodata(file, options.nodata, options.inputs[index]),
                     ground_spacing(file.geo, file.bands.size())});
  }
  save_picture(options.output, preview_picture(shown, options.picture));
  return 0;
}

}  // namespace gridkit

#include <utility>

#include "grid/smooth_pass.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/pass_progress.h"
#include "tools/gridkit/files/grid_files.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

namespace {

// gridsmooth's pass, of any size and in the grid's own sample type, from one grid into the
// other and back.
SizedGrid smoothed(SizedGrid grid, std::uint64_t passes) {
  SizedGrid spare(grid.size(), grid.type());
  PassProgress progress(passes);
  for (std::uint64_t pass = 0; pass < passes; ++pass) {
    const gridsmooth::GridView source{grid.words().data(), grid.width(), grid.height(),
                                      grid.type()};
    gridsmooth::smooth_pass(source, spare.words().data());
    std::swap(grid, spare);
    progress.passed(pass + 1);
  }
  progress.finish();
  return grid;
}

}  // namespace

int run_command(const SmoothOptions& options) {
  const GridFormat format = output_format(options.output, options.formats.of_output());
  GridFile file = load_grid(options.input, options.formats.of_input(), options.formats.raw);
  file.grid = smoothed(std::move(file.grid), options.passes);
  save_grid(options.output, format, file, options.formats.layout_of_output());
  return 0;
}

}  // namespace gridkit

#include <utility>

#include "grid/smooth_pass.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/pass_progress.h"
#include "tools/gridkit/files/grid_files.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

namespace {

// gridsmooth's pass, of any size and in the grid's own sample type, with the edges and nodata
// asked for, from one grid into the other and back.
SizedGrid smoothed(SizedGrid grid, std::uint64_t passes, const gridsmooth::PassOptions& how) {
  SizedGrid spare(grid.size(), grid.type());
  PassProgress progress(passes);
  for (std::uint64_t pass = 0; pass < passes; ++pass) {
    const gridsmooth::GridView source{grid.words().data(), grid.width(), grid.height(),
                                      grid.type()};
    gridsmooth::smooth_pass(source, spare.words().data(), how);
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
  const gridsmooth::PassOptions pass{options.edges, nodata_of(file, options.nodata)};
  file.grid = smoothed(std::move(file.grid), options.passes, pass);
  // A nodata value given for the input marks the same cells in a GeoTIFF output.
  if (options.nodata) file.geo.nodata = std::to_string(*options.nodata);
  save_grid(options.output, format, file, options.formats.layout_of_output());
  return 0;
}

}  // namespace gridkit

#include <memory>
#include <utility>

#include "grid/smooth_pass.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/pass_progress.h"
#include "tools/gridkit/files/grid_files.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

namespace {

// The same pass as gridsmooth's, from one grid into the other and back.
std::unique_ptr<Grid> smoothed(std::unique_ptr<Grid> grid, std::uint64_t passes) {
  auto spare = std::make_unique<Grid>();
  PassProgress progress(passes);
  for (std::uint64_t pass = 0; pass < passes; ++pass) {
    gridsmooth::smooth_pass(*grid, *spare);
    std::swap(grid, spare);
    progress.passed(pass + 1);
  }
  progress.finish();
  return grid;
}

}  // namespace

int run_command(const SmoothOptions& options) {
  const GridFormat format = output_format(options.output, options.formats.of_output());
  auto grid = load_grid(options.input, options.formats.of_input());
  grid = smoothed(std::move(grid), options.passes);
  save_grid(options.output, format, *grid);
  return 0;
}

}  // namespace gridkit

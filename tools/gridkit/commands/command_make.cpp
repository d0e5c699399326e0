#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/core/generators.h"
#include "tools/gridkit/files/grid_files.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

namespace {

std::unique_ptr<Grid> made_grid(const MakeOptions& options) {
  switch (options.kind) {
    case GridKind::zeros: return constant_grid(0);
    case GridKind::constant: return constant_grid(options.value);
    case GridKind::impulse: return impulse_grid(options.column, options.row, options.value);
    case GridKind::checkerboard: return checkerboard_grid(options.value, options.other);
    case GridKind::ramp: return ramp_grid();
    case GridKind::noise: return noise_grid(options.seed);
    case GridKind::terrain: return terrain_grid(options.seed, options.noise);
  }
  throw Failure("unknown kind of grid");
}

}  // namespace

int run_command(const MakeOptions& options) {
  const GridFormat format = output_format(options.output, options.formats.of_output());
  save_grid(options.output, format, *made_grid(options));
  return 0;
}

}  // namespace gridkit

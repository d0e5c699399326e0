/*
 * Builds a grid of the kind asked for and saves it: made_grid picks the generator, and run_command
 * settles the output format before anything is generated.
 */
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/core/generators.h"

namespace gridkit {

namespace {

SizedGrid made_grid(const MakeOptions& options) {
  const GridSize size = options.formats.raw.size;
  switch (options.kind) {
    case GridKind::zeros: return constant_grid(size, 0);
    case GridKind::constant: return constant_grid(size, options.value);
    case GridKind::impulse: return impulse_grid(size, options.column, options.row, options.value);
    case GridKind::checkerboard: return checkerboard_grid(size, options.value, options.other);
    case GridKind::ramp: return ramp_grid(size);
    case GridKind::noise: return noise_grid(size, options.seed);
    case GridKind::terrain: return terrain_grid(size, options.seed, options.noise);
  }
  // Reached only by a value outside GridKind's enumerators; with no default case above, a compiler
  // can warn of a kind left out.
  throw Failure("unknown kind of grid");
}

}  // namespace

int run_command(const MakeOptions& options) {
  // Comes first, so that a refused output name costs no generating.
  const GridFormat format = output_format(options.output, options.formats.of_output());
  save_grid(options.output, format, {made_grid(options), {}}, options.formats);
  return 0;
}

}  // namespace gridkit

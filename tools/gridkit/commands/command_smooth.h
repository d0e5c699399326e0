// One grid file smoothed into another: the whole of `gridkit smooth`, and one grid of a batch.
#pragma once

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/grid_passes.h"

namespace gridkit {

void smooth_grid_file(const SmoothOptions& options, Progress progress);

}  // namespace gridkit

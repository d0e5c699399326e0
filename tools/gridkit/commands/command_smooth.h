// One grid file smoothed into another: the whole of `gridkit smooth`, and one grid of a batch.
#pragma once

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/grid_passes.h"
#include "tools/gridkit/files/outputs_named_together.h"

namespace gridkit {

// `together`: see write_output.
void smooth_grid_file(const SmoothOptions& options, Progress progress,
                      OutputsNamedTogether* together = nullptr);

}  // namespace gridkit

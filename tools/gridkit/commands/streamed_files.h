// Grid files too large to hold whole, smoothed and converted a band of rows at a time: where the
// input is a file that seeks in a format read in rows, its grid more than the memory bound holds
// whole, and the output a format written in rows. The output becomes the file only once whole.
#pragma once

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/grid_passes.h"

namespace gridkit {

// Whether the run was made here, in bands of rows; false leaves it to the whole-grid path,
// having written nothing. Refuses a bound too small for even a band of one row.
bool smoothed_in_rows(const SmoothOptions& options, GridFormat output, Progress progress);
bool converted_in_rows(const ConvertOptions& options, GridFormat output, Progress progress);

}  // namespace gridkit

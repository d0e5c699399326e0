// The statistics of a grid too large to hold whole, from its rows read a band at a time: the
// figures each band would have held whole.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gridkit/core/grid_stats.h"
#include "tools/gridkit/formats/grid_rows.h"

namespace gridkit {

// Each band's figures (as grid_stats gives them), the rows read `band_rows` at a time: an
// integer grid in one read, a float grid in two, going back to the top between them, which a
// source that does not seek cannot (Failure, saying so). The source is finished after the last
// row, refusing a file that holds more than its grid.
std::vector<GridStats> stats_of_rows(RowSource& source, std::int32_t band_rows, std::int32_t bins,
                                     std::optional<double> nodata);

}  // namespace gridkit

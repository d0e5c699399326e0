// Grids made from a description: test patterns, noise and a landscape. Same arguments, same
// grid, on every host.
#pragma once

#include <cstdint>

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

// Signed grids of any size.
SizedGrid constant_grid(GridSize size, std::int16_t value);
// Zero everywhere but `value` at one cell.
SizedGrid impulse_grid(GridSize size, std::int32_t column, std::int32_t row, std::int16_t value);
// `even` where column + row is even, `odd` elsewhere.
SizedGrid checkerboard_grid(GridSize size, std::int16_t even, std::int16_t odd);
// From -32768 at the top left corner up to 32767 at the bottom right, along both axes.
SizedGrid ramp_grid(GridSize size);
// Every sample independent and uniform over the whole int16 range.
SizedGrid noise_grid(GridSize size, std::uint64_t seed);
// Hills and valleys that wrap around the edges like the grid, with uniform noise of up to
// +-`noise` (0 to 30000) added to every sample: together they span -30000 to 30000.
SizedGrid terrain_grid(GridSize size, std::uint64_t seed, std::int32_t noise);

}  // namespace gridkit

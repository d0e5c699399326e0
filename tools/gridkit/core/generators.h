// Grids made from a description: test patterns, noise and a landscape. Same arguments, same
// grid, on every host.
#pragma once

#include <cstdint>
#include <memory>

#include "grid/grid.h"

namespace gridkit {

using gridsmooth::Grid;

std::unique_ptr<Grid> constant_grid(std::int16_t value);
// Zero everywhere but `value` at one cell.
std::unique_ptr<Grid> impulse_grid(std::int32_t column, std::int32_t row, std::int16_t value);
// `even` where column + row is even, `odd` elsewhere.
std::unique_ptr<Grid> checkerboard_grid(std::int16_t even, std::int16_t odd);
// From -32768 at column 0, row 0 up to 32767 at column 1023, row 1023, along both axes.
std::unique_ptr<Grid> ramp_grid();
// Every sample independent and uniform over the whole int16 range.
std::unique_ptr<Grid> noise_grid(std::uint64_t seed);
// Hills and valleys that wrap around the edges like the grid, with uniform noise of up to
// +-`noise` (0 to 30000) added to every sample: together they span -30000 to 30000.
std::unique_ptr<Grid> terrain_grid(std::uint64_t seed, std::int32_t noise);

}  // namespace gridkit

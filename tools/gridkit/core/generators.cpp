#include "tools/gridkit/core/generators.h"

#include <algorithm>
#include <vector>

#include "tools/gridkit/core/random_bits.h"

namespace gridkit {

using gridsmooth::cell_index;
using gridsmooth::GRID_CELLS;
using gridsmooth::GRID_SIDE;

namespace {

constexpr std::int32_t TERRAIN_HIGHEST = 30000;
constexpr std::int32_t COARSEST_LATTICE = 4;  // lattice points per side of the first octave
constexpr std::int32_t OCTAVES = 7;           // down to a lattice step of 4 cells
constexpr std::int64_t ONE = 1 << 16;         // fixed point: heights and weights in 1/65536

std::unique_ptr<Grid> grid_of(auto&& sample) {
  auto grid = std::make_unique<Grid>();
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
      grid->cells[cell_index(column, row)] = static_cast<std::int16_t>(sample(column, row));
    }
  }
  return grid;
}

// One lattice point's height in -amplitude .. amplitude, from the seed and its position.
std::int64_t lattice_height(std::uint64_t seed, std::int32_t octave, std::int32_t x, std::int32_t y,
                            std::int64_t amplitude) {
  const std::uint64_t key =
      seed ^ mix64((static_cast<std::uint64_t>(octave) << 40) |
                   (static_cast<std::uint64_t>(y) << 20) | static_cast<std::uint64_t>(x));
  const auto unit = static_cast<std::int64_t>(mix64(key) >> 47) - ONE;  // -1 .. 1 in 1/65536
  return unit * amplitude / ONE;
}

// Smoothstep 3t^2 - 2t^3 in fixed point, so that octaves join without creases.
std::int64_t eased(std::int64_t t) { return t * t * (3 * ONE - 2 * t) / (ONE * ONE); }

std::int64_t blend(std::int64_t from, std::int64_t to, std::int64_t weight) {
  return from + (to - from) * weight / ONE;
}

// Value noise on a lattice that wraps with the grid, added into `heights`.
void add_octave(std::vector<std::int64_t>& heights, std::uint64_t seed, std::int32_t octave) {
  const std::int32_t lattice = COARSEST_LATTICE << octave;
  const std::int32_t step = GRID_SIDE / lattice;
  const std::int64_t amplitude = ONE >> octave;
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    const std::int32_t y = row / step;
    const std::int64_t wy = eased(row % step * ONE / step);
    for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
      const std::int32_t x = column / step;
      const std::int64_t wx = eased(column % step * ONE / step);
      const auto height = [&](std::int32_t dx, std::int32_t dy) {
        return lattice_height(seed, octave, (x + dx) % lattice, (y + dy) % lattice, amplitude);
      };
      const std::int64_t top = blend(height(0, 0), height(1, 0), wx);
      const std::int64_t bottom = blend(height(0, 1), height(1, 1), wx);
      heights[cell_index(column, row)] += blend(top, bottom, wy);
    }
  }
}

}  // namespace

std::unique_ptr<Grid> constant_grid(std::int16_t value) {
  return grid_of([=](std::int32_t, std::int32_t) { return value; });
}

std::unique_ptr<Grid> impulse_grid(std::int32_t column, std::int32_t row, std::int16_t value) {
  auto grid = constant_grid(0);
  grid->cells[cell_index(column, row)] = value;
  return grid;
}

std::unique_ptr<Grid> checkerboard_grid(std::int16_t even, std::int16_t odd) {
  return grid_of(
      [=](std::int32_t column, std::int32_t row) { return (column + row) % 2 == 0 ? even : odd; });
}

std::unique_ptr<Grid> ramp_grid() {
  return grid_of([](std::int32_t column, std::int32_t row) {
    return (column + row) * 65535 / (2 * (GRID_SIDE - 1)) - 32768;
  });
}

std::unique_ptr<Grid> noise_grid(std::uint64_t seed) {
  SplitMix64 random(seed);
  return grid_of([&](std::int32_t, std::int32_t) { return random.next() >> 48; });
}

std::unique_ptr<Grid> terrain_grid(std::uint64_t seed, std::int32_t noise) {
  std::vector<std::int64_t> heights(GRID_CELLS, 0);
  for (std::int32_t octave = 0; octave < OCTAVES; ++octave) add_octave(heights, seed, octave);
  const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
  const std::int64_t low = *lowest;
  const std::int64_t span = std::max<std::int64_t>(*highest - low, 1);
  const std::int64_t highest_land = TERRAIN_HIGHEST - noise;
  // A second stream for the noise, so that the same seed keeps the same hills at any noise.
  SplitMix64 random(mix64(seed) ^ 0x6E6F697365ULL);
  return grid_of([&](std::int32_t column, std::int32_t row) {
    const std::int64_t land = (heights[cell_index(column, row)] - low) * 2 * highest_land / span;
    const std::int64_t jitter =
        noise > 0 ? static_cast<std::int64_t>(random.below(2 * noise + 1)) - noise : 0;
    return land - highest_land + jitter;
  });
}

}  // namespace gridkit

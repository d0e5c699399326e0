#include "tools/gridkit/core/generators.h"

#include <algorithm>
#include <vector>

#include "tools/gridkit/core/random_bits.h"

namespace gridkit {

namespace {

constexpr std::int32_t TERRAIN_HIGHEST = 30000;
constexpr std::int32_t COARSEST_LATTICE = 4;  // lattice points per side of the first octave
constexpr std::int32_t OCTAVES = 7;           // down to a lattice step of 4 cells
constexpr std::int64_t ONE = 1 << 16;         // fixed point: heights and weights in 1/65536

SizedGrid grid_of(GridSize size, auto&& sample) {
  SizedGrid grid(size, SampleType::int16);
  std::size_t cell = 0;
  for (std::int32_t row = 0; row < size.height; ++row) {
    for (std::int32_t column = 0; column < size.width; ++column) {
      grid.words()[cell++] = static_cast<std::uint16_t>(sample(column, row));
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

struct LatticePlace {
  std::int32_t point;   // the lattice point at or before the cell
  std::int64_t weight;  // how far on toward the next, eased, in 1/65536
};

// Where a cell lies between the `lattice` points spread evenly over a side of `side` cells.
LatticePlace lattice_place(std::int32_t cell, std::int32_t lattice, std::int32_t side) {
  const std::int64_t scaled = std::int64_t{cell} * lattice;
  return {static_cast<std::int32_t>(scaled / side), eased(scaled % side * ONE / side)};
}

// Value noise on a lattice that wraps with the grid, added into `heights`.
void add_octave(std::vector<std::int64_t>& heights, GridSize size, std::uint64_t seed,
                std::int32_t octave) {
  const std::int32_t lattice = COARSEST_LATTICE << octave;
  const std::int64_t amplitude = ONE >> octave;
  std::size_t cell = 0;
  for (std::int32_t row = 0; row < size.height; ++row) {
    const LatticePlace y = lattice_place(row, lattice, size.height);
    for (std::int32_t column = 0; column < size.width; ++column) {
      const LatticePlace x = lattice_place(column, lattice, size.width);
      const auto height = [&](std::int32_t dx, std::int32_t dy) {
        return lattice_height(seed, octave, (x.point + dx) % lattice, (y.point + dy) % lattice,
                              amplitude);
      };
      const std::int64_t top = blend(height(0, 0), height(1, 0), x.weight);
      const std::int64_t bottom = blend(height(0, 1), height(1, 1), x.weight);
      heights[cell++] += blend(top, bottom, y.weight);
    }
  }
}

}  // namespace

SizedGrid constant_grid(GridSize size, std::int16_t value) {
  return grid_of(size, [=](std::int32_t, std::int32_t) { return value; });
}

SizedGrid impulse_grid(GridSize size, std::int32_t column, std::int32_t row, std::int16_t value) {
  return grid_of(size, [=](std::int32_t x, std::int32_t y) {
    return x == column && y == row ? value : std::int16_t{0};
  });
}

SizedGrid checkerboard_grid(GridSize size, std::int16_t even, std::int16_t odd) {
  return grid_of(size, [=](std::int32_t column, std::int32_t row) {
    return (column + row) % 2 == 0 ? even : odd;
  });
}

SizedGrid ramp_grid(GridSize size) {
  // A single cell is the lowest corner.
  const std::int64_t steps = std::max(std::int64_t{size.width} + size.height - 2, std::int64_t{1});
  return grid_of(size, [=](std::int32_t column, std::int32_t row) {
    return (std::int64_t{column} + row) * 65535 / steps - 32768;
  });
}

SizedGrid noise_grid(GridSize size, std::uint64_t seed) {
  SplitMix64 random(seed);
  return grid_of(size, [&](std::int32_t, std::int32_t) { return random.next() >> 48; });
}

SizedGrid terrain_grid(GridSize size, std::uint64_t seed, std::int32_t noise) {
  std::vector<std::int64_t> heights(size.cells(), 0);
  for (std::int32_t octave = 0; octave < OCTAVES; ++octave) {
    add_octave(heights, size, seed, octave);
  }
  const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
  const std::int64_t low = *lowest;
  const std::int64_t span = std::max<std::int64_t>(*highest - low, 1);
  const std::int64_t highest_land = TERRAIN_HIGHEST - noise;
  // A second stream for the noise, so that the same seed keeps the same hills at any noise.
  SplitMix64 random(mix64(seed) ^ 0x6E6F697365ULL);
  std::size_t cell = 0;
  return grid_of(size, [&](std::int32_t, std::int32_t) {
    const std::int64_t land = (heights[cell++] - low) * 2 * highest_land / span;
    const std::int64_t jitter =
        noise > 0 ? static_cast<std::int64_t>(random.below(2 * noise + 1)) - noise : 0;
    return land - highest_land + jitter;
  });
}

}  // namespace gridkit

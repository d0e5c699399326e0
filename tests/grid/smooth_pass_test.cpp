// Every fast pass against the per-cell definition, on grids that reach the whole int16 range
// everywhere and on grids whose extremes sit on the seams and corners.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <span>

#include "tests/grid/grid_test_support.h"

namespace gridsmooth::testing {
namespace {

Grid expected_grid;

std::int16_t random_sample(std::mt19937& generator) {
  return std::uniform_int_distribution<std::int16_t>(INT16_MIN, INT16_MAX)(generator);
}

// Values at and next to both ends of the range and around zero, where a division or a lane trick
// that is off by one shows.
std::int16_t boundary_sample(std::mt19937& generator) {
  static constexpr std::int16_t VALUES[] = {
      INT16_MIN, INT16_MIN + 1, INT16_MIN + 2, -3, -2, -1, 0, 1, 2, 3, INT16_MAX - 1, INT16_MAX};
  return VALUES[std::uniform_int_distribution<std::size_t>(0, std::size(VALUES) - 1)(generator)];
}

bool on_a_seam(std::int32_t column, std::int32_t row) {
  const auto near_edge = [](std::int32_t coordinate) {
    return coordinate <= 1 || coordinate >= GRID_SIDE - 2;
  };
  return near_edge(column) || near_edge(row);
}

class FastPass : public EachKernel {
 protected:
  // Holds the kernel under test to the per-cell definition on the grid now in `source_grid`.
  void expect_same_as_per_cell() {
    smooth_cell_by_cell(expected_grid);
    run_pass();
    std::int32_t mismatches = 0;
    for (std::int32_t index = 0; index < GRID_CELLS; ++index) {
      if (result_grid.cells[index] != expected_grid.cells[index] && mismatches++ == 0) {
        ADD_FAILURE() << "first mismatch at column " << index % GRID_SIDE << ", row "
                      << index / GRID_SIDE << ": " << result_grid.cells[index] << " instead of "
                      << expected_grid.cells[index];
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
};

TEST_P(FastPass, MatchesPerCellMeanOnRandomGrids) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 20240611u}) {
    SCOPED_TRACE(seed);
    std::mt19937 generator(seed);
    for (std::int16_t& sample : source_grid.cells) sample = random_sample(generator);
    expect_same_as_per_cell();
  }
}

TEST_P(FastPass, MatchesPerCellMeanOnBoundaryValues) {
  std::mt19937 generator(7);
  for (std::int16_t& sample : source_grid.cells) sample = boundary_sample(generator);
  expect_same_as_per_cell();
}

TEST_P(FastPass, MatchesPerCellMeanWithExtremesOnSeamsAndCorners) {
  const std::int16_t extremes[][2] = {
      {INT16_MIN, INT16_MIN}, {INT16_MAX, INT16_MAX}, {INT16_MIN, INT16_MAX}};
  for (const auto& [seam_even, seam_odd] : extremes) {
    SCOPED_TRACE(seam_even);
    std::mt19937 generator(11);
    for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
      for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
        const std::int16_t seam_value = (column + row) % 2 == 0 ? seam_even : seam_odd;
        set_source(column, row, on_a_seam(column, row) ? seam_value : random_sample(generator));
      }
    }
    expect_same_as_per_cell();
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, FastPass, ::testing::ValuesIn(kernels_at_tool_size()), pass_name);

TEST(PassKernels, TheDispatcherTakesTheFirstKernelThisProcessorRuns) {
  const std::span<const PassKernel> kernels = pass_kernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_TRUE(kernels.back().runs_here()) << "the last kernel must run anywhere";
  const auto first =
      std::ranges::find_if(kernels, [](const PassKernel& k) { return k.runs_here(); });
  EXPECT_STREQ(chosen_pass_kernel().name, first->name);
}

}  // namespace
}  // namespace gridsmooth::testing

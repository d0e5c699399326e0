// Holds every pass kernel this processor runs to the definition's arithmetic on every pair of
// left and right samples, each with extreme samples above and below: 2^32 pairs for each of six
// (up, down) settings. Too long for the test suite (about a minute on six cores);
// run it by hand after changing a kernel:
//   build/native/tests/grid/grid_kernel_proof
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "grid/grid.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {
namespace {

struct UpAndDown {
  std::int16_t first;
  std::int16_t second;
};

// Rows 1, 5, 9... hold `first` and rows 3, 7, 11... `second`, so every even row has the two
// extremes above and below it, in both orders. The even rows hold pairs: one left value in
// every other slot of each column parity, and 512 right values between, so that each row
// pairs its left value with 512 right values in both positions.
constexpr std::int32_t PAIR_ROWS_PER_GRID = GRID_SIDE / 2;
constexpr std::int32_t RIGHT_VALUES_PER_ROW = GRID_SIDE / 2;
constexpr std::int32_t ROWS_PER_LEFT_VALUE = 65536 / RIGHT_VALUES_PER_ROW;
constexpr std::int32_t GRIDS = 65536 * ROWS_PER_LEFT_VALUE / PAIR_ROWS_PER_GRID;

void fill_pair_row(std::int16_t* row, std::int32_t pair_row) {
  const std::int32_t left = pair_row / ROWS_PER_LEFT_VALUE + INT16_MIN;
  const std::int32_t first_right = pair_row % ROWS_PER_LEFT_VALUE * RIGHT_VALUES_PER_ROW;
  for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
    const std::int32_t slot = column / 2;
    const std::int32_t right = first_right + column % 2 * (GRID_SIDE / 4) + slot / 2 + INT16_MIN;
    row[column] = static_cast<std::int16_t>(slot % 2 == 0 ? left : right);
  }
}

void fill(Grid& source, std::int32_t grid, UpAndDown extremes) {
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    std::int16_t* cells = &source.cells[cell_index(0, row)];
    if (row % 2 == 0) {
      fill_pair_row(cells, grid * PAIR_ROWS_PER_GRID + row / 2);
    } else {
      for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
        cells[column] = row % 4 == 1 ? extremes.first : extremes.second;
      }
    }
  }
}

std::int64_t mismatches_in_pair_rows(const Grid& source, const Grid& result) {
  std::int64_t mismatches = 0;
  for (std::int32_t row = 0; row < GRID_SIDE; row += 2) {
    for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
      const auto sample = [&](std::int32_t c, std::int32_t r) {
        return source.cells[cell_index(c, r)];
      };
      const std::int32_t want = mean_of_four(sample(column - 1, row), sample(column + 1, row),
                                             sample(column, row - 1), sample(column, row + 1));
      mismatches += result.cells[cell_index(column, row)] != want;
    }
  }
  return mismatches;
}

std::int64_t mismatches_of(const PassKernel& kernel, UpAndDown extremes) {
  const auto source = std::make_unique<Grid>();
  const auto result = std::make_unique<Grid>();
  std::int64_t mismatches = 0;
  for (std::int32_t grid = 0; grid < GRIDS; ++grid) {
    fill(*source, grid, extremes);
    smooth_pass_with(kernel, {source->cells, GRID_SIDE, GRID_SIDE, SampleType::int16},
                     result->cells, {});
    mismatches += mismatches_in_pair_rows(*source, *result);
  }
  return mismatches;
}

}  // namespace
}  // namespace gridsmooth

int main() {
  using namespace gridsmooth;
  const UpAndDown settings[] = {{INT16_MIN, INT16_MIN},
                                {INT16_MAX, INT16_MAX},
                                {INT16_MIN, INT16_MAX},
                                {INT16_MIN, 0},
                                {-1, -1},
                                {0, 0}};
  bool all_exact = true;
  for (const PassKernel& kernel : pass_kernels()) {
    if (!kernel.runs_here()) {
      std::printf("%s: skipped, this processor cannot run it\n", kernel.name);
      continue;
    }
    std::vector<std::int64_t> mismatches(std::size(settings));
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < std::size(settings); ++i) {
      workers.emplace_back([&, i] { mismatches[i] = mismatches_of(kernel, settings[i]); });
    }
    for (std::thread& worker : workers) worker.join();
    for (std::size_t i = 0; i < std::size(settings); ++i) {
      std::printf("%s, up and down %d and %d: %lld cells differ\n", kernel.name, settings[i].first,
                  settings[i].second, static_cast<long long>(mismatches[i]));
      all_exact = all_exact && mismatches[i] == 0;
    }
  }
  return all_exact ? 0 : 1;
}

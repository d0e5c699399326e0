// Passes streamed through bands of rows give the bytes of the same passes over the whole grid:
// for grids of one row, one column and more, every sample type, edge mode and nodata, as many
// passes as rows and more, bands of every height and several threads.
#include <gtest/gtest.h>

#include <string>

#include "grid/smooth_pass.h"
#include "tests/gridkit/memory_streams.h"
#include "tools/gridkit/core/streamed_passes.h"

namespace gridkit::testing {
namespace {

using gridsmooth::EdgeMode;
using gridsmooth::PassOptions;

SizedGrid whole_grid_passes(SizedGrid grid, std::uint64_t passes, const PassOptions& how) {
  SizedGrid result(grid.size(), grid.type());
  for (std::uint64_t pass = 0; pass < passes; ++pass) {
    gridsmooth::smooth_pass({grid.bytes().data(), grid.width(), grid.height(), grid.type()},
                            result.bytes().data(), how);
    std::swap(grid, result);
  }
  return grid;
}

SizedGrid streamed(const SizedGrid& grid, const StreamedPasses& run) {
  const RawLayout layout{grid.type(), std::endian::native};
  MemoryInput input(encode_raw(grid, layout), true);
  const std::unique_ptr<RowSource> source = open_raw_rows(input, {grid.size(), layout});
  MemoryOutput output;
  const std::unique_ptr<RowSink> sink =
      create_raw_rows(output, {grid.size(), grid.type(), 1, {}}, layout);
  smooth_streamed(*source, *sink, run);
  return decode_raw(output.bytes(), grid.size(), layout);
}

// A grid with cells of its nodata value scattered through it (NaN for floats, which random
// bytes hold already).
SizedGrid with_nodata(SizedGrid grid, double nodata) {
  for (std::size_t cell = 0; cell < grid.cells(); cell += 3) grid.set_value(cell, nodata);
  return grid;
}

struct Case {
  GridSize size;
  std::uint64_t passes;
};

constexpr Case CASES[] = {{{1, 1}, 3},  {{1, 9}, 4},  {{9, 1}, 2},   {{2, 2}, 5},
                          {{70, 3}, 7}, {{5, 40}, 1}, {{67, 31}, 6}, {{130, 17}, 0}};

TEST(StreamedPasses, GiveTheBytesOfTheWholeGridPasses) {
  for (const Case& each : CASES) {
    for (const SampleType type :
         {SampleType::int16, SampleType::uint16, SampleType::uint8, SampleType::float32}) {
      if (!gridsmooth::pass_takes(type)) continue;
      for (const EdgeMode edges : {EdgeMode::wrap, EdgeMode::nearest, EdgeMode::mirror}) {
        for (const bool nodata : {false, true}) {
          const double value = type == SampleType::float32 ? NAN : 7;
          const PassOptions how{edges, nodata ? std::optional<double>(value) : std::nullopt};
          const SizedGrid grid = nodata ? with_nodata(random_grid(each.size, type), value)
                                        : random_grid(each.size, type);
          const SizedGrid expected = whole_grid_passes(grid, each.passes, how);
          for (const std::int32_t band : {1, 2, 7}) {
            for (const std::int32_t threads : {1, 3}) {
              EXPECT_TRUE(streamed(grid, {each.passes, how, threads, band, {}}) == expected)
                  << each.size.width << " x " << each.size.height << " "
                  << sample_type_row(type).name << " edges " << static_cast<int>(edges)
                  << (nodata ? " nodata" : "") << " passes " << each.passes << " band " << band
                  << " threads " << threads;
            }
          }
        }
      }
    }
  }
}

// Bands of millions of cells, which are split among the threads.
TEST(StreamedPasses, SplitBandsAmongThreadsGiveTheSameBytes) {
  const SizedGrid grid = random_grid({4099, 1500}, SampleType::int16);
  const PassOptions how{EdgeMode::wrap, std::nullopt};
  EXPECT_TRUE(streamed(grid, {3, how, 4, 700, {}}) == whole_grid_passes(grid, 3, how));
}

TEST(StreamedPasses, ProgressCountsTheRowsWritten) {
  const SizedGrid grid = random_grid({5, 10}, SampleType::uint8);
  std::vector<std::int64_t> counts;
  streamed(grid, {2, {}, 1, 4, [&](std::int64_t rows) { counts.push_back(rows); }});
  ASSERT_FALSE(counts.empty());
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(counts.back(), 10);
}

TEST(StreamedPasses, MemoryOfABandWithinTheBound) {
  for (const std::uint64_t memory : {std::uint64_t{4} << 20, std::uint64_t{256} << 20}) {
    const std::int32_t band = band_rows_within(memory, 60000, 10);
    ASSERT_GT(band, 0);
    EXPECT_LE(streamed_bytes(60000, 10, band), memory);
    EXPECT_GT(streamed_bytes(60000, 10, band + 1), memory);
  }
  EXPECT_EQ(band_rows_within(60000 * 12 * 3 - 1, 60000, 10), 0);
}

// Under the default bound (half the machine's memory) a convert of a grid of a few GiB once took
// the whole grid as its band, which is more than a grid held whole may be.
TEST(StreamedPasses, ABandStaysSmallUnderALargeBound) {
  const std::uint64_t twelve_gib = std::uint64_t{12} << 30;
  for (const std::uint64_t passes : {0, 1, 5}) {
    const std::int32_t band = band_rows_within(twelve_gib, 80000, passes);
    EXPECT_GT(band, 0);
    EXPECT_LE(std::uint64_t(band) * 80000, LARGEST_BAND_BYTES) << passes;
  }
  EXPECT_EQ(band_rows_within(twelve_gib, LARGEST_BAND_BYTES * 2, 0), 1);
}

}  // namespace
}  // namespace gridkit::testing

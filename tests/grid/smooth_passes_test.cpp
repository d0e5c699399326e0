// Many passes on many threads against as many single passes, one after the other.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "grid/smooth_pass.h"
#include "grid/smooth_passes.h"

namespace gridsmooth::testing {
namespace {

struct Case {
  std::int32_t width;
  std::int32_t height;
  SampleType type;
  PassOptions options;
};

// A grid with fewer rows than threads, a single cell, a tall one, and ones to spread over
// many bands, thick enough for rounds of several passes in windows of their own, whose last
// round of 7 passes is shorter; of every sample type, every edge mode, and with nodata.
const Case CASES[] = {
    {100, 5, SampleType::int16, {}},
    {1, 1, SampleType::uint16, {EdgeMode::mirror, {}}},
    {3, 200, SampleType::uint16, {EdgeMode::nearest, {}}},
    {300, 120, SampleType::int16, {EdgeMode::wrap, INT16_MIN}},
    {130, 70, SampleType::uint16, {EdgeMode::mirror, {}}},
    {77, 31, SampleType::uint8, {EdgeMode::nearest, 0}},
    {45, 60, SampleType::float32, {EdgeMode::wrap, {}}},
};

using Bytes = std::vector<std::uint8_t>;

Bytes random_bytes(std::size_t count) {
  std::mt19937 generator(static_cast<std::uint32_t>(count));
  Bytes bytes(count);
  for (std::uint8_t& byte : bytes) {
    byte = static_cast<std::uint8_t>(generator() % 8 == 0 ? 0 : generator());
  }
  return bytes;
}

Bytes one_pass_after_another(const Case& c, Bytes grid, std::int64_t passes) {
  Bytes next(grid.size());
  for (std::int64_t pass = 0; pass < passes; ++pass) {
    smooth_pass({grid.data(), c.width, c.height, c.type}, next.data(), c.options);
    grid.swap(next);
  }
  return grid;
}

struct Split {
  std::int32_t bands;
  std::int32_t threads;
};

// A band for each thread, and bands that no thread owns, which the threads that have done
// their own must take every pass: a thread that never comes.
const Split SPLITS[] = {{1, 1}, {2, 2}, {3, 3}, {7, 7}, {16, 16}, {4, 1}, {9, 2}, {16, 5}};

TEST(SmoothPasses, EqualSinglePassesOnAnyNumberOfThreadsAndBands) {
  for (const Case& c : CASES) {
    if (!pass_takes(c.type)) continue;
    const Bytes source = random_bytes(GridView{nullptr, c.width, c.height, c.type}.bytes());
    for (const std::int64_t passes : {0, 1, 2, 7}) {
      const Bytes expected = one_pass_after_another(c, source, passes);
      for (const Split& split : SPLITS) {
        Bytes result(source.size(), 0x12);
        Bytes spare(source.size(), 0x12);
        smooth_passes_in_bands({source.data(), c.width, c.height, c.type}, result.data(),
                               spare.data(), passes, split.bands, split.threads, c.options);
        EXPECT_EQ(result, expected)
            << c.width << " x " << c.height << ", " << passes << " passes in " << split.bands
            << " bands on " << split.threads << " threads";
      }
    }
  }
}

// One crew for every call, its threads and their rows kept from call to call: calls of more
// threads and of fewer, of wider rows and narrower, one after another.
TEST(SmoothPasses, OneCrewGivesEveryCallTheBytesOfSinglePasses) {
  PassCrew crew;
  for (const Case& c : CASES) {
    if (!pass_takes(c.type)) continue;
    const Bytes source = random_bytes(GridView{nullptr, c.width, c.height, c.type}.bytes());
    const Bytes expected = one_pass_after_another(c, source, 9);
    for (const Split& split : SPLITS) {
      Bytes result(source.size(), 0x12);
      Bytes spare(source.size(), 0x12);
      crew.smooth_in_bands({source.data(), c.width, c.height, c.type}, result.data(), spare.data(),
                           9, split.bands, split.threads, c.options);
      EXPECT_EQ(result, expected) << c.width << " x " << c.height << " in " << split.bands
                                  << " bands on " << split.threads << " threads";
      crew.smooth({source.data(), c.width, c.height, c.type}, result.data(), spare.data(), 9,
                  split.threads, c.options);
      EXPECT_EQ(result, expected) << c.width << " x " << c.height << " on " << split.threads
                                  << " threads";
    }
  }
}

// The width is 0 and the height negative, so there is no cell to write. Source, result and spare
// are neighbouring elements of one array, where a single stray write to the result or the spare
// changes a value checked below. Zero passes are tried as well, since they too have a result to
// deliver.
TEST(SmoothPasses, WriteNothingForAGridWithoutCells) {
  std::uint16_t untouched[3] = {1, 2, 3};
  for (const std::int64_t passes : {0, 3}) {
    smooth_passes({untouched, 0, -4, SampleType::int16}, untouched + 1, untouched + 2, passes, 2);
  }
  EXPECT_EQ(untouched[1], 2);
  EXPECT_EQ(untouched[2], 3);
}

}  // namespace
}  // namespace gridsmooth::testing

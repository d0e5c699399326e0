// Many passes in stretches of passes: the bytes of as many single passes, whatever the threads;
// and the choice of threads, on machines whose pace per thread count is known: the run settles
// on the fastest count and loses little to the tries of the others.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "tools/gridkit/commands/grid_passes.h"
#include "tools/gridkit/commands/pass_threads.h"

namespace gridkit {
namespace {

using Seconds = std::chrono::duration<double>;

struct Machine {
  const char* name;
  double (*seconds_a_pass)(std::int32_t threads);
  std::int32_t cores_free;
  std::int32_t first;
  std::int32_t fastest;
};

constexpr double ONE_THREAD = 80e-6;

double shared_by(std::int32_t threads) { return ONE_THREAD / threads + 1e-6; }

// Quiet: each thread takes its share, started on every core, on one or on 13 (the load has
// lifted since the run began). Four cores free: beyond four, every thread more loses its core now
// and then and holds up the others. Every core busy: more threads, slower.
const Machine MACHINES[] = {
    {"quiet", shared_by, 15, 15, 15},
    {"quiet once started", shared_by, 15, 1, 15},
    {"quiet but for two threads at the start", shared_by, 15, 13, 15},
    {"four cores free",
     [](std::int32_t n) { return n <= 4 ? ONE_THREAD / n : ONE_THREAD / 4 * (n - 3); }, 4, 15, 4},
    {"every core busy", [](std::int32_t n) { return ONE_THREAD * n; }, 1, 15, 1},
};

TEST(PassThreads, SettlesOnTheFastestCountAndLosesLittleToTheTries) {
  for (const Machine& machine : MACHINES) {
    PassThreads threads(15, machine.first, 1 << 20);
    double seconds = 0;
    std::uint64_t passes = 0;
    for (std::int32_t stretch = 0; stretch < 60; ++stretch) {
      const std::int32_t count = threads.threads();
      ASSERT_GE(count, 1);
      ASSERT_LE(count, 15);
      const std::uint64_t now = threads.passes();
      const double took = machine.seconds_a_pass(count) * static_cast<double>(now);
      threads.took(now, std::chrono::duration_cast<PassThreads::Duration>(Seconds(took)),
                   UINT32_MAX, machine.cores_free);
      if (stretch >= 10) {
        seconds += took;
        passes += now;
      }
    }
    EXPECT_EQ(threads.threads(), machine.fastest) << machine.name;
    const double at_the_fastest = machine.seconds_a_pass(machine.fastest) * passes;
    EXPECT_LT(seconds, 1.15 * at_the_fastest) << machine.name;
  }
}

// A try pays only with time left to use what it learns, and more threads only with free cores.
TEST(PassThreads, TriesNoCountWithLittleLeftNorMoreThreadsThanCoresFree) {
  const struct {
    std::uint64_t left;
    std::int32_t cores_free;
    std::int32_t first;
    std::int32_t next;
  } cases[] = {{100000, 15, 8, 4}, {100, 15, 8, 8}, {100000, 15, 1, 2}, {100000, 1, 1, 1}};
  for (const auto& c : cases) {
    PassThreads threads(15, c.first, 1 << 20);
    threads.took(threads.passes(), std::chrono::milliseconds(20), c.left, c.cores_free);
    EXPECT_EQ(threads.threads(), c.next) << c.left << " left, " << c.cores_free << " free";
  }
}

TEST(PassThreads, StartsWithTheFirstCountAndNeverTakesMoreThanTheMost) {
  const struct {
    std::int32_t most;
    std::int32_t first;
    std::int32_t starts_with;
  } cases[] = {{15, 15, 15}, {15, 3, 3}, {15, 14, 14}, {15, 0, 1}, {1, 8, 1}, {0, 4, 1}, {6, 5, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(PassThreads(c.most, c.first, 1 << 20).threads(), c.starts_with)
        << c.most << ", " << c.first;
  }
}

// Other work is counted on the cores this process may not use first: bound to 4 of 15 cores,
// it finds its cores free while the other work fits on the other 11, and busy beyond that.
TEST(GridPasses, CountsTheOtherWorkOnTheCoresItMayNotUseFirst) {
  const struct {
    std::int32_t ours;
    std::int32_t online;
    std::int32_t runnable;
    std::int32_t free;
  } cases[] = {{15, 15, 1, 15}, {15, 15, 6, 10}, {15, 15, 40, 1}, {4, 15, 1, 4},
               {4, 15, 12, 4},  {4, 15, 14, 2},  {4, 15, 30, 1},  {1, 1, 9, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(cores_left_free(c.ours, c.online, c.runnable), c.free)
        << c.ours << " of " << c.online << ", " << c.runnable << " runnable";
  }
}

// A run long enough for several stretches, each from where the last one ended.
TEST(GridPasses, StretchesOfPassesEqualSinglePasses) {
  constexpr std::int32_t PASSES = 300;
  SizedGrid grid({1024, 1024}, SampleType::int16);
  std::mt19937 generator(5);
  for (std::uint16_t& word : grid.words()) word = static_cast<std::uint16_t>(generator());
  SizedGrid expected = grid;
  SizedGrid next = grid;
  for (std::int32_t pass = 0; pass < PASSES; ++pass) {
    gridsmooth::smooth_pass({expected.words().data(), 1024, 1024, SampleType::int16},
                            next.words().data());
    std::swap(expected, next);
  }
  for (const std::int32_t threads : {1, 4}) {
    EXPECT_TRUE(smoothed(grid, PASSES, {}, threads, Progress::hidden) == expected) << threads;
  }
}

}  // namespace
}  // namespace gridkit

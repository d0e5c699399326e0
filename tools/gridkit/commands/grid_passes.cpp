#include "tools/gridkit/commands/grid_passes.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <utility>

#include "grid/smooth_passes.h"
#include "tools/gridkit/commands/pass_progress.h"
#include "tools/gridkit/commands/pass_threads.h"

namespace gridkit {

namespace {

using Clock = std::chrono::steady_clock;

// A thread is worth starting for about four passes over a 1024 x 1024 grid of its own (four
// million cell passes): fewer than that, and starting it costs more than it saves.
constexpr std::uint64_t CELL_PASSES_PER_THREAD = std::uint64_t{4} << 20;

gridsmooth::GridView view_of(const SizedGrid& grid) {
  return {grid.bytes().data(), grid.width(), grid.height(), grid.type()};
}

// The three grids of a run: the passes go from `source` into `result` through `spare`, on
// threads kept from one stretch of passes to the next.
struct PassBuffers {
  SizedGrid source;
  const gridsmooth::PassOptions& how;
  // Every cell of both is written by a pass before it is read: no clearing, and the spare of a
  // single pass is never touched at all.
  SizedGrid result{source.size(), source.type(), Uncleared{}};
  SizedGrid spare{source.size(), source.type(), Uncleared{}};
  gridsmooth::PassCrew crew{};

  void run(std::uint64_t passes, std::int32_t threads) {
    crew.smooth(view_of(source), result.bytes().data(), spare.bytes().data(),
                static_cast<std::int64_t>(passes), threads, how);
    std::swap(source, result);
  }
};

// Of `most` cores, those that run nothing else at the moment, by the system's count of runnable
// threads (this one among them); all of them where the count cannot be read.
std::int32_t cores_free(std::int32_t most) {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (file == nullptr) return most;
  double averages[3];
  int runnable = 0;
  int threads = 0;
  const int read = std::fscanf(file, "%lf %lf %lf %d/%d", &averages[0], &averages[1], &averages[2],
                               &runnable, &threads);
  std::fclose(file);
  if (read != 5) return most;
  const auto online = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  return std::min(most, cores_left_free(cores_available(), online, runnable));
}

// The passes in stretches, each on the threads that went fastest so far, the progress line
// moving after each.
void run_in_stretches(PassBuffers& buffers, std::uint64_t passes, PassThreads& threads,
                      PassProgress& progress) {
  for (std::uint64_t done = 0; done < passes;) {
    const std::uint64_t now = std::min(threads.passes(), passes - done);
    const auto started = Clock::now();
    buffers.run(now, threads.threads());
    const auto took = Clock::now() - started;
    done += now;
    threads.took(now, took, passes - done, cores_free(threads.most()));
    progress.passed(done);
  }
}

}  // namespace

std::int32_t threads_worth_starting(std::uint64_t cells, std::uint64_t passes,
                                    std::int32_t threads) {
  const std::uint64_t work = passes > UINT64_MAX / cells ? UINT64_MAX : passes * cells;
  return static_cast<std::int32_t>(std::clamp<std::uint64_t>(
      work / CELL_PASSES_PER_THREAD, 1, static_cast<std::uint64_t>(std::max(threads, 1))));
}

std::int32_t cores_left_free(std::int32_t ours, std::int32_t online, std::int32_t runnable) {
  const std::int32_t elsewhere = std::max(online - ours, 0);
  const std::int32_t others_here = std::max(runnable - 1 - elsewhere, 0);
  return std::clamp(ours - others_here, 1, std::max(ours, 1));
}

std::int32_t cores_available() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

SizedGrid smoothed(SizedGrid grid, std::uint64_t passes, const gridsmooth::PassOptions& how,
                   std::int32_t threads, Progress progress) {
  if (passes == 0) return grid;
  const std::uint64_t cells = grid.size().cells();
  PassBuffers buffers{std::move(grid), how};
  PassProgress line(progress == Progress::hidden ? 0 : passes);
  const std::int32_t most = threads_worth_starting(cells, passes, threads);
  PassThreads chosen(most, cores_free(most), cells);
  run_in_stretches(buffers, passes, chosen, line);
  line.finish();
  return std::move(buffers.source);
}

}  // namespace gridkit

#include "tools/gridkit/commands/grid_passes.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "grid/smooth_passes.h"
#include "tools/gridkit/commands/pass_progress.h"

namespace gridkit {

namespace {

using Clock = std::chrono::steady_clock;

// With a progress line, the passes run in chunks of about this long, so that the line moves
// while the threads start once a chunk rather than once a pass.
constexpr auto CHUNK_TIME = std::chrono::milliseconds(100);
constexpr std::uint64_t FIRST_CHUNK = 16;
// A thread is worth starting for about four passes over a 1024 x 1024 grid of its own (four
// million cell passes): fewer than that, and starting it costs more than it saves.
constexpr std::uint64_t CELL_PASSES_PER_THREAD = std::uint64_t{4} << 20;

// What one call of the pass loop takes: passes beyond that take more than one.
constexpr std::uint64_t MOST_IN_ONE_CALL = INT64_MAX;

gridsmooth::GridView view_of(const SizedGrid& grid) {
  return {grid.bytes().data(), grid.width(), grid.height(), grid.type()};
}

// The three grids of a run: the passes go from `source` into `result` through `spare`.
struct PassBuffers {
  SizedGrid source;
  const gridsmooth::PassOptions& how;
  SizedGrid result{source.size(), source.type()};
  SizedGrid spare{source.size(), source.type()};

  void run(std::uint64_t passes, std::int32_t threads) {
    gridsmooth::smooth_passes(view_of(source), result.bytes().data(), spare.bytes().data(),
                              static_cast<std::int64_t>(passes), threads, how);
    std::swap(source, result);
  }
};

// The next chunk's passes: as many as the last chunk's pace fits into CHUNK_TIME.
std::uint64_t next_chunk(std::uint64_t passes, Clock::duration took) {
  const auto nanoseconds =
      std::max<std::int64_t>(1, std::chrono::duration_cast<std::chrono::nanoseconds>(took).count());
  const double pace = static_cast<double>(passes) / static_cast<double>(nanoseconds);
  const double fitting = pace * static_cast<double>(std::chrono::nanoseconds(CHUNK_TIME).count());
  return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(fitting), 1, MOST_IN_ONE_CALL);
}

void run_in_chunks(PassBuffers& buffers, std::uint64_t passes, std::int32_t threads,
                   PassProgress& progress) {
  std::uint64_t chunk = progress.shown() ? FIRST_CHUNK : MOST_IN_ONE_CALL;
  for (std::uint64_t done = 0; done < passes;) {
    const std::uint64_t now = std::min(chunk, passes - done);
    const auto started = Clock::now();
    buffers.run(now, threads);
    if (progress.shown()) chunk = next_chunk(now, Clock::now() - started);
    done += now;
    progress.passed(done);
  }
}

std::int32_t threads_worth_starting(std::uint64_t cells, std::uint64_t passes,
                                    std::int32_t threads) {
  const std::uint64_t work = passes > UINT64_MAX / cells ? UINT64_MAX : passes * cells;
  return static_cast<std::int32_t>(std::clamp<std::uint64_t>(
      work / CELL_PASSES_PER_THREAD, 1, static_cast<std::uint64_t>(std::max(threads, 1))));
}

}  // namespace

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
  run_in_chunks(buffers, passes, threads_worth_starting(cells, passes, threads), line);
  line.finish();
  return std::move(buffers.source);
}

}  // namespace gridkit

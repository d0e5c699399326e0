// Times each pass kernel on grids of the tool's size, an elevation tile's and a heightmap's,
// each against a copy of the same bytes between the same two grids, and prints how many copies
// each pass costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_passes.h"

namespace gridsmooth {
namespace {

const std::string COPY_NAME = "copy_grid";
const std::string PASSES_COUNTER = "passes";
constexpr std::int32_t SIDES[] = {1024, 1201, 4097};

// A source of random samples and a result, square, cache-line aligned as the tool's are.
struct SquareGrids {
  explicit SquareGrids(std::int32_t side)
      : side(side), bytes(static_cast<std::size_t>(side) * side * 2) {
    std::mt19937 generator(1);
    std::uint16_t* words = source.get();
    for (std::size_t cell = 0; cell < bytes / 2; ++cell) {
      words[cell] = static_cast<std::uint16_t>(generator());
    }
    std::memset(result.get(), 0, bytes);
  }

  GridView view(SampleType type) const { return {source.get(), side, side, type}; }

  struct Free {
    void operator()(std::uint16_t* words) const { std::free(words); }
  };
  std::unique_ptr<std::uint16_t, Free> allocate() const {
    return std::unique_ptr<std::uint16_t, Free>(
        static_cast<std::uint16_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64)));
  }

  std::int32_t side;
  std::size_t bytes;
  std::unique_ptr<std::uint16_t, Free> source = allocate();
  std::unique_ptr<std::uint16_t, Free> result = allocate();
  std::unique_ptr<std::uint16_t, Free> spare = allocate();
};

SquareGrids& grids_of_side(std::int32_t side) {
  static std::map<std::int32_t, std::unique_ptr<SquareGrids>> grids;
  auto& entry = grids[side];
  if (!entry) entry = std::make_unique<SquareGrids>(side);
  return *entry;
}

template <typename Body>
void time_grid_to_grid(benchmark::State& state, Body body) {
  SquareGrids& grids = grids_of_side(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    body(grids);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * grids.bytes));
}

void copy_grid(benchmark::State& state) {
  time_grid_to_grid(state, [](SquareGrids& grids) {
    std::memcpy(grids.result.get(), grids.source.get(), grids.bytes);
  });
}

void kernel(benchmark::State& state, const PassKernel* pass, SampleType type, PassOptions options) {
  time_grid_to_grid(state, [&](SquareGrids& grids) {
    smooth_pass_with(*pass, grids.view(type), grids.result.get(), options);
  });
}

// Arguments: the side, the threads and the passes of each run. The ratio printed at the end is
// a pass's.
void many_passes(benchmark::State& state) {
  SquareGrids& grids = grids_of_side(static_cast<std::int32_t>(state.range(0)));
  const auto threads = static_cast<std::int32_t>(state.range(1));
  const std::int64_t passes = state.range(2);
  for (auto _ : state) {
    smooth_passes(grids.view(SampleType::int16), grids.result.get(), grids.spare.get(), passes,
                  threads);
    benchmark::ClobberMemory();
  }
  state.counters[PASSES_COUNTER] = static_cast<double>(passes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * passes * grids.bytes));
}

void tool_per_cell(benchmark::State& state) {
  std::mt19937 generator(1);
  for (std::int16_t& cell : source_grid.cells) cell = static_cast<std::int16_t>(generator());
  for (auto _ : state) {
    smooth_cell_by_cell(result_grid);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * GRID_BYTES);
}

benchmark::internal::Benchmark* at_every_side(benchmark::internal::Benchmark* benchmark) {
  for (const std::int32_t side : SIDES) benchmark->Arg(side);
  return benchmark->Unit(benchmark::kMicrosecond);
}

// Every kernel of the table this processor runs, on signed grids wrapped at the edges; the
// chosen kernel also on unsigned samples with nearest edges, with nodata, and many passes on
// many threads.
void register_benchmarks() {
  at_every_side(benchmark::RegisterBenchmark(COPY_NAME.c_str(), copy_grid));
  for (const PassKernel& pass : pass_kernels()) {
    if (!pass.runs_here()) {
      std::cerr << "skipped: the " << pass.name << " kernel cannot run on this processor\n";
      continue;
    }
    at_every_side(benchmark::RegisterBenchmark((std::string("kernel_") + pass.name).c_str(), kernel,
                                               &pass, SampleType::int16, PassOptions{}));
  }
  const PassKernel* chosen = &chosen_pass_kernel();
  at_every_side(benchmark::RegisterBenchmark("chosen_unsigned_nearest", kernel, chosen,
                                             SampleType::uint16,
                                             PassOptions{EdgeMode::nearest, {}}));
  at_every_side(benchmark::RegisterBenchmark("chosen_nodata", kernel, chosen, SampleType::int16,
                                             PassOptions{EdgeMode::wrap, INT16_MIN}));
  auto* passes = benchmark::RegisterBenchmark("passes", many_passes);
  for (const std::int64_t threads : {1, 2, 4, 8, 15}) passes->Args({1024, threads, 1000});
  for (const std::int64_t threads : {1, 15}) passes->Args({4097, threads, 20});
  passes->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("per_cell_neighbour_mean", tool_per_cell)
      ->Arg(GRID_SIDE)
      ->Unit(benchmark::kMicrosecond);
}

// The console report, followed by each benchmark's time as a multiple of the copy's on the same
// side: the median when runs are repeated, else the single run.
class CopyRatioReporter : public benchmark::ConsoleReporter {
 public:
  CopyRatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      const bool single = run.run_type == Run::RT_Iteration;
      if (!single && run.aggregate_name != "median") continue;
      (single ? single_times_ : median_times_)[name] = run.GetAdjustedRealTime();
      const auto passes = run.counters.find(PASSES_COUNTER);
      if (passes != run.counters.end()) passes_[name] = passes->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print_ratios() const {
    const auto& times = median_times_.empty() ? single_times_ : median_times_;
    for (const auto& [name, time] : times) {
      const std::size_t side_start = name.find('/');
      const std::string side = name.substr(side_start, name.find('/', side_start + 1) - side_start);
      const auto copy = times.find(COPY_NAME + side);
      if (name.starts_with(COPY_NAME) || copy == times.end()) continue;
      // Many passes count as one each.
      const auto passes = passes_.find(name);
      const bool many = passes != passes_.end();
      const double time_of_one = many ? time / passes->second : time;
      std::cout << name << (many ? ", a pass" : "") << " / " << COPY_NAME << side << ": "
                << std::fixed << std::setprecision(2) << time_of_one / copy->second << "x\n";
    }
  }

 private:
  std::map<std::string, double> single_times_;
  std::map<std::string, double> median_times_;
  std::map<std::string, double> passes_;
};

}  // namespace
}  // namespace gridsmooth

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gridsmooth::register_benchmarks();
  gridsmooth::CopyRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}

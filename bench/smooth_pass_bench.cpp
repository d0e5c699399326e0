// Times each smoothing pass against a copy of the same 2 MiB between the same two grids, and
// prints how many copies each pass costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {
namespace {

const std::string COPY_NAME = "copy_grid";

void fill_source_once() {
  static const bool filled = [] {
    std::mt19937 generator(1);
    std::uniform_int_distribution<std::int16_t> sample(INT16_MIN, INT16_MAX);
    for (std::int16_t& cell : source_grid.cells) cell = sample(generator);
    return true;
  }();
  benchmark::DoNotOptimize(filled);
}

template <typename Body>
void time_grid_to_grid(benchmark::State& state, Body body) {
  fill_source_once();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * GRID_BYTES);
}

void copy_grid(benchmark::State& state) {
  time_grid_to_grid(state, [] { std::memcpy(&result_grid, &source_grid, GRID_BYTES); });
}

void kernel(benchmark::State& state, PassFunction pass) {
  time_grid_to_grid(state, [pass] { pass(source_grid, result_grid); });
}

void per_cell(benchmark::State& state) {
  time_grid_to_grid(state, [] { smooth_cell_by_cell(result_grid); });
}

// Every kernel of the table this processor runs; the others are named as skipped.
void register_benchmarks() {
  benchmark::RegisterBenchmark(COPY_NAME.c_str(), copy_grid)->Unit(benchmark::kMicrosecond);
  for (const PassKernel& pass : pass_kernels()) {
    if (!pass.runs_here()) {
      std::cerr << "skipped: the " << pass.name << " kernel cannot run on this processor\n";
      continue;
    }
    benchmark::RegisterBenchmark((std::string("kernel_") + pass.name).c_str(), kernel, pass.run)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("per_cell_neighbour_mean", per_cell)->Unit(benchmark::kMicrosecond);
}

// The console report, followed by each benchmark's time as a multiple of the copy's: the median
// when runs are repeated, else the single run.
class CopyRatioReporter : public benchmark::ConsoleReporter {
 public:
  CopyRatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Iteration) {
        single_times_[name] = run.GetAdjustedRealTime();
      } else if (run.aggregate_name == "median") {
        median_times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void print_ratios() const {
    const auto& times = median_times_.empty() ? single_times_ : median_times_;
    const auto copy = times.find(COPY_NAME);
    if (copy == times.end()) return;
    for (const auto& [name, time] : times) {
      if (name == COPY_NAME) continue;
      std::cout << name << " / " << COPY_NAME << ": " << std::fixed << std::setprecision(2)
                << time / copy->second << "x\n";
    }
  }

 private:
  std::map<std::string, double> single_times_;
  std::map<std::string, double> median_times_;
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

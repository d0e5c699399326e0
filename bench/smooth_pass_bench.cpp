// Times each pass kernel on grids of the tool's size, an elevation tile's and a heightmap's,
// each against a copy of the same bytes between the same two grids, and prints how many copies
// each pass costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "grid/grid.h"
#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_passes.h"

namespace gridsmooth {
namespace {

const std::string COPY_NAME = "copy_grid";
const std::string FLOAT_PREFIX = "float32_";
const std::string BYTE_PREFIX = "uint8_";

// The copy a benchmark is measured by: of the grid of its sample type, which its name begins
// with (none for int16).
std::string copy_name_for(const std::string& name) {
  if (name.starts_with(FLOAT_PREFIX)) return COPY_NAME + "_float32";
  if (name.starts_with(BYTE_PREFIX)) return COPY_NAME + "_uint8";
  return COPY_NAME;
}
const std::string PASSES_COUNTER = "passes";
constexpr std::int32_t SIDES[] = {1024, 1201, 4097};

// Where a grid's cells hold no data (the smallest int16, NaN): nowhere, one cell in 16 at random,
// or 15 % of the cells in square clumps 8 to 64 cells wide, as the voids of an elevation model
// lie.
enum class Voids : std::uint8_t { none, scattered, clumped };

// A source of random samples and a result, square, cache-line aligned as the tool's are: random
// words for 16-bit samples (random bytes for uint8 ones), elevations up to 4000 for float32 ones.
struct SquareGrids {
  SquareGrids(std::int32_t side, SampleType type, Voids voids)
      : side(side), type(type), bytes(static_cast<std::size_t>(side) * side * sample_bytes(type)) {
    std::mt19937 generator(1);
    const std::size_t cells = static_cast<std::size_t>(side) * side;
    for (std::size_t cell = 0; cell < cells; ++cell) {
      const bool void_cell = voids == Voids::scattered && generator() % 16 == 0;
      store(cell, void_cell, generator);
    }
    if (voids == Voids::clumped) add_clumps(generator);
    std::memset(result.get(), 0, bytes);
  }

  void store(std::size_t cell, bool void_cell, std::mt19937& generator) {
    if (type == SampleType::float32) {
      const float value = void_cell ? NAN : static_cast<float>(generator() % 4'000'000) / 1000;
      std::memcpy(source.get() + cell * 4, &value, 4);
    } else {
      const auto word = static_cast<std::uint16_t>(void_cell ? 0x8000 : generator());
      std::memcpy(source.get() + cell * sample_bytes(type), &word, sample_bytes(type));
    }
  }

  void add_clumps(std::mt19937& generator) {
    const std::size_t cells = static_cast<std::size_t>(side) * side;
    std::vector<bool> lacking(cells);
    std::size_t voids = 0;
    while (voids * 100 < cells * 15) {
      const auto clump = static_cast<std::int32_t>(8 + generator() % 57);
      const auto left = static_cast<std::int32_t>(generator() % static_cast<std::uint32_t>(side));
      const auto top = static_cast<std::int32_t>(generator() % static_cast<std::uint32_t>(side));
      for (std::int32_t row = top; row < std::min(top + clump, side); ++row) {
        for (std::int32_t column = left; column < std::min(left + clump, side); ++column) {
          const std::size_t cell = static_cast<std::size_t>(row) * side + column;
          if (lacking[cell]) continue;
          lacking[cell] = true;
          ++voids;
          store(cell, true, generator);
        }
      }
    }
  }

  GridView view() const { return {source.get(), side, side, type}; }

  struct Free {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<unsigned char, Free> allocate() const {
    return std::unique_ptr<unsigned char, Free>(
        static_cast<unsigned char*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64)));
  }

  std::int32_t side;
  SampleType type;
  std::size_t bytes;
  std::unique_ptr<unsigned char, Free> source = allocate();
  std::unique_ptr<unsigned char, Free> result = allocate();
  std::unique_ptr<unsigned char, Free> spare = allocate();
};

SquareGrids& grids_of_side(std::int32_t side, SampleType type = SampleType::int16,
                           Voids voids = Voids::none) {
  static std::map<std::tuple<std::int32_t, SampleType, Voids>, std::unique_ptr<SquareGrids>> grids;
  auto& entry = grids[{side, type, voids}];
  if (!entry) entry = std::make_unique<SquareGrids>(side, type, voids);
  return *entry;
}

template <typename Body>
void time_grid_to_grid(benchmark::State& state, SquareGrids& grids, Body body) {
  for (auto _ : state) {
    body(grids);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * grids.bytes));
}

std::int32_t side_of(const benchmark::State& state) {
  return static_cast<std::int32_t>(state.range(0));
}

void copy_grid(benchmark::State& state, SampleType type) {
  time_grid_to_grid(state, grids_of_side(side_of(state), type), [](SquareGrids& grids) {
    std::memcpy(grids.result.get(), grids.source.get(), grids.bytes);
  });
}

void kernel(benchmark::State& state, const PassKernel* pass, SampleType type, PassOptions options,
            Voids voids) {
  time_grid_to_grid(state, grids_of_side(side_of(state), type, voids), [&](SquareGrids& grids) {
    smooth_pass_with(*pass, grids.view(), grids.result.get(), options);
  });
}

// Arguments: the side, the threads and the passes of each run. The ratio printed at the end is
// a pass's.
void many_passes(benchmark::State& state) {
  SquareGrids& grids = grids_of_side(side_of(state));
  const auto threads = static_cast<std::int32_t>(state.range(1));
  const std::int64_t passes = state.range(2);
  for (auto _ : state) {
    smooth_passes(grids.view(), grids.result.get(), grids.spare.get(), passes, threads);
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

// Every kernel of the table this processor runs, on signed grids wrapped at the edges and on
// float32 and uint8 ones (their names begin with the type; the copy they are measured by ends
// with it), and with nodata on grids of random words (which hold almost no voids), with one void
// in 16 and with voids in clumps; the chosen kernel also on unsigned samples with nearest edges
// and with nodata, and many passes on many threads.
void register_benchmarks() {
  const std::pair<SampleType, std::string> types[] = {{SampleType::int16, ""},
                                                      {SampleType::float32, FLOAT_PREFIX},
                                                      {SampleType::uint8, BYTE_PREFIX}};
  for (const auto& [type, prefix] : types) {
    at_every_side(benchmark::RegisterBenchmark(copy_name_for(prefix).c_str(), copy_grid, type));
  }
  for (const PassKernel& pass : pass_kernels()) {
    if (!pass.runs_here()) {
      std::cerr << "skipped: the " << pass.name << " kernel cannot run on this processor\n";
      continue;
    }
    for (const auto& [type, prefix] : types) {
      at_every_side(benchmark::RegisterBenchmark((prefix + "kernel_" + pass.name).c_str(), kernel,
                                                 &pass, type, PassOptions{}, Voids::none));
    }
    const std::pair<Voids, std::string> void_cases[] = {{Voids::none, "_nodata"},
                                                        {Voids::scattered, "_nodata_voids"},
                                                        {Voids::clumped, "_nodata_clumped"}};
    for (const auto& [voids, suffix] : void_cases) {
      at_every_side(benchmark::RegisterBenchmark(
          ("kernel_" + std::string(pass.name) + suffix).c_str(), kernel, &pass, SampleType::int16,
          PassOptions{EdgeMode::wrap, INT16_MIN}, voids));
    }
    at_every_side(benchmark::RegisterBenchmark(
        (FLOAT_PREFIX + "kernel_" + pass.name + "_nodata_voids").c_str(), kernel, &pass,
        SampleType::float32, PassOptions{EdgeMode::wrap, NAN}, Voids::scattered));
  }
  const PassKernel* chosen = &chosen_pass_kernel();
  at_every_side(benchmark::RegisterBenchmark("chosen_unsigned_nearest", kernel, chosen,
                                             SampleType::uint16, PassOptions{EdgeMode::nearest, {}},
                                             Voids::none));
  at_every_side(benchmark::RegisterBenchmark("chosen_nodata", kernel, chosen, SampleType::int16,
                                             PassOptions{EdgeMode::wrap, INT16_MIN}, Voids::none));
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
      const std::string copy_name = copy_name_for(name);
      const auto copy = times.find(copy_name + side);
      if (name.starts_with(COPY_NAME) || copy == times.end()) continue;
      // Many passes count as one each.
      const auto passes = passes_.find(name);
      const bool many = passes != passes_.end();
      const double time_of_one = many ? time / passes->second : time;
      std::cout << name << (many ? ", a pass" : "") << " / " << copy_name << side << ": "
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

// Holds pass kernels to the definition's arithmetic on every pair of left and right samples,
// each with extreme samples above and below: 2^32 pairs for each of seven (up, down) settings,
// for signed and for unsigned samples, and the same with the grid transposed, so that every
// pair of up and down samples meets extreme left and right ones. With nodata, the same pairs
// (the nodata value among them, so that either of the pair lacks data) under eight settings
// that put the nodata value above, below, both or neither: every pattern of neighbours with and
// without data, and so every count, times every pair. Too long for the test suite (minutes a
// kernel on six cores); run it by hand after changing a kernel, naming the kernels to prove or
// none for every kernel this processor runs, with --nodata for the jobs with nodata only and
// --threads N for other than six workers:
//   build/native/tests/grid/grid_kernel_proof [--nodata] [--threads N] [KERNEL...]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "grid/grid.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {
namespace {

constexpr std::int32_t DEFAULT_WORKERS = 6;

// What the command line asks for.
struct Request {
  std::vector<std::string> kernels;
  bool nodata_only = false;
  std::int32_t workers = DEFAULT_WORKERS;
};

Request request_of(int argc, char** argv) {
  Request request;
  for (int argument = 1; argument < argc; ++argument) {
    const std::string word = argv[argument];
    if (word == "--nodata") {
      request.nodata_only = true;
    } else if (word == "--threads" && argument + 1 < argc) {
      request.workers = std::max(1, std::atoi(argv[++argument]));
    } else {
      request.kernels.push_back(word);
    }
  }
  return request;
}

struct UpAndDown {
  std::uint16_t first;
  std::uint16_t second;
};

// As words: both ends of the signed and of the unsigned range, mixed, and around zero.
constexpr UpAndDown SETTINGS[] = {{0x8000, 0x8000}, {0x7FFF, 0x7FFF}, {0x8000, 0x7FFF}, {0x8000, 0},
                                  {0xFFFF, 0xFFFF}, {0, 0},           {0, 0xFFFF}};

// A word that is no extreme of either type, so that the data around it reach both ends.
constexpr std::uint16_t NODATA = 0x5A5A;

// As words, with the nodata value: above, below, both or neither, beside each end of the range.
constexpr UpAndDown SIGNED_NODATA_SETTINGS[] = {
    {NODATA, NODATA}, {NODATA, 0x8000}, {NODATA, 0x7FFF}, {0x8000, NODATA},
    {0x7FFF, NODATA}, {0x8000, 0x7FFF}, {0x7FFF, 0x7FFF}, {0x8000, 0x8000}};
constexpr UpAndDown UNSIGNED_NODATA_SETTINGS[] = {
    {NODATA, NODATA}, {NODATA, 0}, {NODATA, 0xFFFF}, {0, NODATA},
    {0xFFFF, NODATA}, {0, 0xFFFF}, {0xFFFF, 0xFFFF}, {0, 0}};

struct Job {
  const PassKernel* kernel;
  UpAndDown extremes;
  SampleType type;
  bool transposed;
  bool nodata;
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
      const std::uint16_t extreme = row % 4 == 1 ? extremes.first : extremes.second;
      for (std::int32_t column = 0; column < GRID_SIDE; ++column) {
        cells[column] = static_cast<std::int16_t>(extreme);
      }
    }
  }
}

// In square blocks, so that the rows read and the rows written of a block stay in the cache.
void transpose(const Grid& from, Grid& to) {
  constexpr std::int32_t BLOCK = 32;
  for (std::int32_t first_row = 0; first_row < GRID_SIDE; first_row += BLOCK) {
    for (std::int32_t first_column = 0; first_column < GRID_SIDE; first_column += BLOCK) {
      for (std::int32_t row = first_row; row < first_row + BLOCK; ++row) {
        for (std::int32_t column = first_column; column < first_column + BLOCK; ++column) {
          to.cells[cell_index(row, column)] = from.cells[cell_index(column, row)];
        }
      }
    }
  }
}

std::int32_t sample_value(SampleType type, std::uint16_t word) {
  return type == SampleType::int16 ? static_cast<std::int16_t>(word) : std::int32_t{word};
}

// `sum` / `count` (1 to 4) as C++ divides, each by a constant divisor, which the compiler makes
// a shift or a multiply: a division by a variable would take most of the proof's time.
std::int32_t quotient_toward_zero(std::int32_t sum, std::int32_t count) {
  switch (count) {
    case 1: return sum;
    case 2: return sum / 2;
    case 3: return sum / 3;
    default: return sum / 4;
  }
}

// The definition: the mean of the four neighbours, or with nodata of those holding data
// (their sum over their count, truncated toward zero), a cell without data or without
// neighbours with data keeping its value.
std::int32_t mean_in(const Job& job, const Grid& source, std::int32_t column, std::int32_t row) {
  const auto sample = [&](std::int32_t c, std::int32_t r) {
    return sample_value(job.type, static_cast<std::uint16_t>(source.cells[cell_index(c, r)]));
  };
  const std::int32_t neighbours[] = {sample(column - 1, row), sample(column + 1, row),
                                     sample(column, row - 1), sample(column, row + 1)};
  const std::int32_t nodata = sample_value(job.type, NODATA);
  std::int32_t sum = 0;
  std::int32_t count = 0;
  for (const std::int32_t neighbour : neighbours) {
    if (job.nodata && neighbour == nodata) continue;
    sum += neighbour;
    ++count;
  }
  const std::int32_t cell = sample(column, row);
  if (job.nodata && (cell == nodata || count == 0)) return cell;
  return quotient_toward_zero(sum, count);
}

// The cells of the even rows, or of the even columns when transposed, taken row by row either
// way so that the reads follow the memory.
std::int64_t mismatches_in_pair_lines(const Job& job, const Grid& source, const Grid& result) {
  const std::int32_t row_step = job.transposed ? 1 : 2;
  const std::int32_t column_step = job.transposed ? 2 : 1;
  std::int64_t mismatches = 0;
  for (std::int32_t row = 0; row < GRID_SIDE; row += row_step) {
    for (std::int32_t column = 0; column < GRID_SIDE; column += column_step) {
      const std::int32_t want = mean_in(job, source, column, row);
      mismatches += static_cast<std::uint16_t>(result.cells[cell_index(column, row)]) !=
                    static_cast<std::uint16_t>(want);
    }
  }
  return mismatches;
}

std::int64_t mismatches_of(const Job& job) {
  const auto filled = std::make_unique<Grid>();
  const auto transposed = std::make_unique<Grid>();
  const auto result = std::make_unique<Grid>();
  const Grid& source = job.transposed ? *transposed : *filled;
  std::int64_t mismatches = 0;
  for (std::int32_t grid = 0; grid < GRIDS; ++grid) {
    fill(*filled, grid, job.extremes);
    if (job.transposed) transpose(*filled, *transposed);
    PassOptions options;
    if (job.nodata) options.nodata = static_cast<double>(sample_value(job.type, NODATA));
    smooth_pass_with(*job.kernel, {source.cells, GRID_SIDE, GRID_SIDE, job.type}, result->cells,
                     options);
    mismatches += mismatches_in_pair_lines(job, source, *result);
  }
  return mismatches;
}

bool asked_for(const PassKernel& kernel, const Request& request) {
  return request.kernels.empty() || std::find(request.kernels.begin(), request.kernels.end(),
                                              kernel.name) != request.kernels.end();
}

std::vector<Job> jobs_for(const Request& request) {
  std::vector<Job> jobs;
  for (const PassKernel& kernel : pass_kernels()) {
    if (!asked_for(kernel, request)) continue;
    if (!kernel.runs_here()) {
      std::printf("%s: skipped, this processor cannot run it\n", kernel.name);
      continue;
    }
    for (const bool nodata : {true, false}) {
      if (request.nodata_only && !nodata) continue;
      for (const SampleType type : {SampleType::int16, SampleType::uint16}) {
        if (nodata && kernel.rows_for(type, true) == nullptr) continue;
        const std::span<const UpAndDown> settings =
            !nodata                     ? std::span<const UpAndDown>(SETTINGS)
            : type == SampleType::int16 ? std::span<const UpAndDown>(SIGNED_NODATA_SETTINGS)
                                        : std::span<const UpAndDown>(UNSIGNED_NODATA_SETTINGS);
        for (const bool transposed : {false, true}) {
          for (const UpAndDown& extremes : settings) {
            jobs.push_back({&kernel, extremes, type, transposed, nodata});
          }
        }
      }
    }
  }
  return jobs;
}

}  // namespace
}  // namespace gridsmooth

int main(int argc, char** argv) {
  using namespace gridsmooth;
  const auto start = std::chrono::steady_clock::now();
  const Request request = request_of(argc, argv);
  const std::vector<Job> jobs = jobs_for(request);
  std::atomic<std::size_t> next_job{0};
  std::atomic<bool> all_exact{true};
  std::mutex printing;
  std::vector<std::thread> workers;
  for (std::int32_t worker = 0; worker < request.workers; ++worker) {
    workers.emplace_back([&] {
      for (std::size_t next = next_job++; next < jobs.size(); next = next_job++) {
        const Job& job = jobs[next];
        const std::int64_t mismatches = mismatches_of(job);
        if (mismatches != 0) all_exact = false;
        // Each result as it comes, so that a run cut short still tells what it proved.
        const std::lock_guard<std::mutex> lock(printing);
        std::printf("%s, %s%s%s, up and down 0x%04X and 0x%04X: %lld cells differ\n",
                    job.kernel->name, job.type == SampleType::int16 ? "signed" : "unsigned",
                    job.nodata ? ", nodata 0x5A5A" : "", job.transposed ? ", transposed" : "",
                    job.extremes.first, job.extremes.second, static_cast<long long>(mismatches));
        std::fflush(stdout);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%s in %.0f s on %d threads\n", all_exact ? "all exact" : "NOT EXACT",
              elapsed.count(), request.workers);
  return all_exact ? 0 : 1;
}

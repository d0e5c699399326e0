// `gridkit smooth --out-dir DIR FILE...`: many grids in one process, on the threads asked for,
// each output written as a single `gridkit smooth` writes it. A grid that fails is named on
// standard error and the others are carried on.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/gridkit/commands/command_smooth.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/signal_cleanup.h"
#include "tools/gridkit/formats/quoted_text.h"

namespace gridkit {

namespace {

namespace fs = std::filesystem;

constexpr int EXIT_TROUBLE = 2;

struct Job {
  std::string input;
  std::string output;
  std::optional<FileIdentity> input_file;  // as it was before the batch wrote anything
};

std::optional<FileIdentity> regular_file(const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  return FileIdentity{file.st_dev, file.st_ino};
}

// The output of every input is DIR/<the input's file name>. Two inputs of one name would write
// one file, and an input without a name (`-`, a folder) none: both are refused before anything
// is written.
std::vector<Job> jobs_of(const SmoothBatchOptions& options) {
  std::vector<Job> jobs;
  std::map<fs::path, const std::string*> first_of_name;
  for (const std::string& input : options.inputs) {
    const fs::path name = fs::path(input).filename();
    if (name.empty() || name == "-" || name == "." || name == "..") {
      throw Failure(input + ": has no file name for an output in " + options.folder);
    }
    const auto [first, fresh] = first_of_name.emplace(name, &input);
    const std::string output = (fs::path(options.folder) / name).string();
    if (!fresh)
      throw Failure(*first->second + " and " + input + " would both be written to " + output);
    jobs.push_back({input, output, regular_file(input)});
  }
  return jobs;
}

void check_folder(const std::string& folder) {
  struct stat file {};
  if (::stat(folder.c_str(), &file) != 0) fail(folder, "cannot write into it", errno);
  if (!S_ISDIR(file.st_mode)) fail(folder, "cannot write into it", ENOTDIR);
}

// An output may replace its own input, as `gridkit smooth IN IN` does, never another input of
// the batch, which another thread may still have to read.
void refuse_replacing_another_input(const Job& job, const std::vector<Job>& jobs) {
  const std::optional<FileIdentity> output = regular_file(job.output);
  if (!output || output == job.input_file) return;
  for (const Job& other : jobs) {
    if (other.input_file == output) {
      throw Failure(job.output + ": is the input " + other.input +
                    " of this batch; an output may replace only its own input");
    }
  }
}

class Batch {
 public:
  Batch(const SmoothBatchOptions& options, std::vector<Job> jobs)
      : options_(options),
        jobs_(std::move(jobs)),
        workers_(std::clamp<std::size_t>(static_cast<std::size_t>(options.threads), 1,
                                         std::min(jobs_.size(), MOST_TEMPORARIES))),
        threads_each_(
            std::max<std::int32_t>(1, options.threads / static_cast<std::int32_t>(workers_))) {}

  // True when every grid was smoothed and written.
  bool run() {
    {
      std::vector<std::jthread> helpers;
      try {
        while (helpers.size() + 1 < workers_) helpers.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        // Fewer threads than asked for still finish the batch.
      }
      work();
    }
    return !failed_.load();
  }

 private:
  void work() {
    for (std::size_t next; (next = next_.fetch_add(1)) < jobs_.size();) run_job(jobs_[next]);
  }

  void run_job(const Job& job) {
    try {
      refuse_replacing_another_input(job, jobs_);
      smooth_grid_file({job.input, job.output, options_.passes, threads_each_, options_.formats,
                        options_.edges, options_.nodata},
                       Progress::hidden);
    } catch (const std::exception& failure) {
      failed_.store(true);
      std::fprintf(stderr, "gridkit: %s\n", printable_line(failure.what()).c_str());
    }
  }

  const SmoothBatchOptions& options_;
  const std::vector<Job> jobs_;
  const std::size_t workers_;
  const std::int32_t threads_each_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
};

}  // namespace

int run_command(const SmoothBatchOptions& options) {
  check_folder(options.folder);
  Batch batch(options, jobs_of(options));
  return batch.run() ? 0 : EXIT_TROUBLE;
}

}  // namespace gridkit

// `gridkit smooth --out-dir DIR FILE...`: many grids in one process, on the threads asked for,
// each output written whole as a single `gridkit smooth` writes it, the outputs made durable
// together before they get their names. A grid that fails is named on standard error and the
// others are carried on.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/gridkit/commands/command_smooth.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/failure_report.h"
#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/file_location.h"
#include "tools/gridkit/files/outputs_synced_together.h"
#include "tools/gridkit/files/signal_cleanup.h"

namespace gridkit {

namespace {

namespace fs = std::filesystem;

struct Job {
  std::string input;
  std::string output;
  // Both taken before the batch writes anything.
  FileLocation input_file;
  FileLocation output_file;
  std::optional<std::string> refusal;  // why the job is not run
};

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
    jobs.push_back({input, output, locate(input), locate(output), std::nullopt});
  }
  return jobs;
}

void check_folder(const std::string& folder) {
  struct stat file {};
  if (::stat(folder.c_str(), &file) != 0) fail(folder, "cannot write into it", errno);
  if (!S_ISDIR(file.st_mode)) fail(folder, "cannot write into it", ENOTDIR);
}

// The jobs by the files they read: a file may be read by several.
class InputsOfJobs {
 public:
  explicit InputsOfJobs(const std::vector<Job>& jobs) {
    for (const Job& job : jobs) {
      by_path_.emplace(job.input_file.path, &job);
      if (job.input_file.regular_file) by_file_.emplace(*job.input_file.regular_file, &job);
    }
  }

  // A job other than `job` whose input is the file its output replaces.
  const Job* other_reader(const Job& job) const {
    const FileLocation& output = job.output_file;
    if (const Job* other = other_in(by_path_, output.path, job)) return other;
    return output.regular_file ? other_in(by_file_, *output.regular_file, job) : nullptr;
  }

 private:
  template <typename Key>
  static const Job* other_in(const std::multimap<Key, const Job*>& jobs, const Key& key,
                             const Job& job) {
    const auto [first, last] = jobs.equal_range(key);
    const auto other =
        std::find_if(first, last, [&](const auto& entry) { return entry.second != &job; });
    return other == last ? nullptr : other->second;
  }

  std::multimap<fs::path, const Job*> by_path_;
  std::multimap<FileIdentity, const Job*> by_file_;
};

// An output may replace its own input, as `gridkit smooth IN IN` does, never a file another job
// reads, which another thread may still have to read, nor a file an earlier job writes. Such a
// job is refused; the others are run.
void refuse_meetings(std::vector<Job>& jobs) {
  const InputsOfJobs inputs(jobs);
  std::map<fs::path, const Job*> writer_of;
  for (Job& job : jobs) {
    if (!job.output_file.is_replaced()) continue;
    const auto [writer, first] = writer_of.emplace(job.output_file.path, &job);
    if (const Job* other = inputs.other_reader(job)) {
      job.refusal = job.output + ": is the input " + other->input +
                    " of this batch; an output may replace only its own input";
    } else if (!first) {
      job.refusal = job.output + ": leads to the same file as " + writer->second->output +
                    ", the output of " + writer->second->input + "; each output is written once";
    }
  }
}

// Outputs wait for their names with two descriptors open each (the file and its folder), beside
// the few each worker has open for the grid it is on; more than the limit allows, and the batch
// goes in rounds.
std::size_t most_waiting(std::size_t workers) {
  constexpr std::size_t MOST_IN_A_ROUND = 1024;
  constexpr std::size_t HELD_BY_EACH_WORKER = 3;
  constexpr std::size_t HELD_BESIDE = 16;  // standard streams and the like
  rlimit descriptors{};
  if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0) return 1;
  const std::size_t held = HELD_BY_EACH_WORKER * workers + HELD_BESIDE;
  const auto limit = static_cast<std::size_t>(descriptors.rlim_cur);
  return std::clamp<std::size_t>(limit > held ? (limit - held) / 2 : 0, 1, MOST_IN_A_ROUND);
}

class Batch {
 public:
  Batch(const SmoothBatchOptions& options, std::vector<Job> jobs)
      : options_(options),
        jobs_(std::move(jobs)),
        workers_(std::clamp<std::size_t>(static_cast<std::size_t>(options.threads), 1,
                                         std::min(jobs_.size(), MOST_TEMPORARIES))),
        threads_each_(
            std::max<std::int32_t>(1, options.threads / static_cast<std::int32_t>(workers_))),
        round_(most_waiting(workers_)) {}

  // True when every grid was smoothed and written.
  bool run() {
    for (std::size_t first = 0; first < jobs_.size(); first += round_) {
      std::atomic<std::size_t> next_job{first};
      const std::size_t end = std::min(first + round_, jobs_.size());
      on_workers([&] {
        for (std::size_t job; (job = next_job.fetch_add(1)) < end;) run_job(jobs_[job]);
      });
      // Naming frees the files replaced, which takes time on some file systems: on every worker.
      std::vector<UnnamedFile> files =
          outputs_.synced([this](const std::string& failure) { report(failure); });
      std::atomic<std::size_t> next_file{0};
      on_workers([&] {
        for (std::size_t file; (file = next_file.fetch_add(1)) < files.size();) {
          name(files[file]);
        }
      });
    }
    return !failed_.load();
  }

 private:
  template <typename Work>
  void on_workers(const Work& work) {
    std::vector<std::jthread> helpers;
    try {
      while (helpers.size() + 1 < workers_) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than asked for still finish the batch.
    }
    work();
  }

  void name(UnnamedFile& file) {
    try {
      file.name_it();
    } catch (const Failure& failure) {
      report(failure.what());
    }
  }

  void run_job(const Job& job) {
    try {
      if (job.refusal) throw Failure(*job.refusal);
      smooth_grid_file({job.input, job.output, options_.passes, threads_each_, options_.formats,
                        options_.edges, options_.nodata, std::nullopt, true},
                       Progress::hidden, &outputs_);
    } catch (const std::exception& failure) {
      report(failure.what());
    }
  }

  void report(const std::string& failure) {
    failed_.store(true);
    report_failure(failure);
  }

  const SmoothBatchOptions& options_;
  const std::vector<Job> jobs_;
  const std::size_t workers_;
  const std::int32_t threads_each_;
  const std::size_t round_;  // jobs whose outputs are named together
  OutputsSyncedTogether outputs_;
  std::atomic<bool> failed_{false};
};

}  // namespace

int run_command(const SmoothBatchOptions& options) {
  check_folder(options.folder);
  std::vector<Job> jobs = jobs_of(options);
  refuse_meetings(jobs);
  Batch batch(options, std::move(jobs));
  return batch.run() ? 0 : EXIT_TROUBLE;
}

}  // namespace gridkit

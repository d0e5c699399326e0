// Threads kept for the life of a run, each taking a part of a band of rows whenever the run has
// one: a band is too short a piece of work to start threads for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gridkit {

class RowWorkers {
 public:
  // `threads` in all, this one among them: one starts none.
  explicit RowWorkers(std::int32_t threads);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // `work(first, end)` over rows 0 to `rows` - 1, cut into one part a thread where each part has
  // at least `fewest` rows; returns when every part is done.
  void split(std::int32_t rows, std::int32_t fewest,
             const std::function<void(std::int32_t, std::int32_t)>& work);

 private:
  void serve(std::int32_t index);
  void run_part(std::int32_t index);

  std::mutex lock_;
  std::condition_variable posted_;
  std::condition_variable done_;
  const std::function<void(std::int32_t, std::int32_t)>* work_ = nullptr;
  std::int32_t rows_ = 0;
  std::int32_t parts_ = 0;
  std::int32_t unfinished_ = 0;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace gridkit

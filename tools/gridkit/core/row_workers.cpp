/*
 * Cuts rows into parts, one for the calling thread and the others for threads kept waiting.
 * split() posts a job under the lock by raising the generation, runs part 0 itself and waits until
 * the other parts are counted off. The fields hold a single job, so calls to split() must not
 * overlap.
 */
#include "tools/gridkit/core/row_workers.h"

#include <algorithm>

namespace gridkit {

RowWorkers::RowWorkers(std::int32_t threads) {
  for (std::int32_t index = 1; index < threads; ++index) {
    threads_.emplace_back([this, index] { serve(index); });
  }
}

RowWorkers::~RowWorkers() {
  {
    const std::scoped_lock held(lock_);
    stopping_ = true;
  }
  posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void RowWorkers::split(std::int32_t rows, std::int32_t fewest,
                       const std::function<void(std::int32_t, std::int32_t)>& work) {
  const auto threads = static_cast<std::int32_t>(threads_.size()) + 1;
  // 100 rows with `fewest` 30 make 3 parts, even on 8 threads.
  const std::int32_t parts = std::clamp(rows / std::max(fewest, 1), 1, threads);
  if (parts == 1) return work(0, rows);
  {
    const std::scoped_lock held(lock_);
    work_ = &work;
    rows_ = rows;
    parts_ = parts;
    unfinished_ = parts - 1;
    ++generation_;
  }
  posted_.notify_all();
  run_part(0);
  std::unique_lock held(lock_);
  done_.wait(held, [this] { return unfinished_ == 0; });
}

void RowWorkers::run_part(std::int32_t index) {
  // 10 rows in 3 parts give 0 to 3, 3 to 6 and 6 to 10, without gap or overlap.
  const auto first = static_cast<std::int32_t>(std::int64_t{rows_} * index / parts_);
  const auto end = static_cast<std::int32_t>(std::int64_t{rows_} * (index + 1) / parts_);
  (*work_)(first, end);
}

void RowWorkers::serve(std::int32_t index) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock held(lock_);
      posted_.wait(held, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      // A thread without a part must not count down: `unfinished_` leaves it out.
      if (index >= parts_) continue;
    }
    run_part(index);
    const std::scoped_lock held(lock_);
    if (--unfinished_ == 0) done_.notify_one();
  }
}

}  // namespace gridkit

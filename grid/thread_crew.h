// Threads kept for many calls of the same kind of work: started when a call first needs them,
// parked between calls (spinning briefly, then asleep), and ended with the crew, so that a run
// of many calls starts each thread once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "grid/wake_signal.h"

namespace gridsmooth {

class ThreadCrew {
 public:
  // Member m of a call runs work(m) on a thread of its own, always the same one; member 0 is
  // the caller.
  using Work = std::function<void(std::int32_t member)>;

  ThreadCrew() = default;
  ~ThreadCrew();
  ThreadCrew(const ThreadCrew&) = delete;
  ThreadCrew& operator=(const ThreadCrew&) = delete;

  // Makes the crew at least `members` strong where it can, and returns how many of `members`
  // it has: a thread that cannot start (a process limit, no room for its stack) is left out, and
  // no other is tried.
  std::int32_t grow_to(std::int32_t members);

  // work(0) to work(members - 1), `members` at most as many as the crew has; returns once
  // every one has returned.
  void run(std::int32_t members, const Work& work);

 private:
  struct alignas(64) Helper {
    WakeSignal calls;  // how many calls it has been given
    std::thread thread;
  };

  void serve(Helper& helper, std::int32_t member);

  std::vector<std::unique_ptr<Helper>> helpers_;
  bool full_ = false;
  std::atomic<bool> ending_{false};
  const Work* work_ = nullptr;
  alignas(64) std::atomic<std::int32_t> helpers_busy_{0};
  // The calls whose helpers are all done.
  WakeSignal calls_done_;
  std::uint32_t calls_ = 0;
};

}  // namespace gridsmooth

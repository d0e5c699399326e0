// A number that threads sleep on until it changes. std::atomic's wait would do where the system
// has a futex, but libstdc++ 12 waits elsewhere (the Windows build) through a table of its own
// that can miss a notification and leave a waiter asleep for good; a mutex and a condition
// variable cannot.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace gridsmooth {

class WakeSignal {
 public:
  std::uint32_t value() const { return value_.load(std::memory_order_acquire); }

  // Returns once the value is no longer `seen`.
  void wait_while(std::uint32_t seen) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return value() != seen; });
  }

  void set(std::uint32_t value) {
    {
      const std::lock_guard lock(mutex_);
      value_.store(value, std::memory_order_release);
    }
    changed_.notify_all();
  }

 private:
  std::atomic<std::uint32_t> value_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace gridsmooth

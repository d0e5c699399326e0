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

inline void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// A pass can take less than 20 us, far less than a sleeping thread needs to wake, so a thread
// that waits spins first; after about a pass's worth of spinning (a pause is some 30 ns on a
// Zen 4) it sleeps, leaving its core to whoever needs it.
constexpr std::int32_t SPINS_BEFORE_SLEEPING = 1 << 12;

class WakeSignal {
 public:
  std::uint32_t value() const { return value_.load(std::memory_order_acquire); }

  // Returns once the value is no longer `seen`.
  void wait_while(std::uint32_t seen) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return value() != seen; });
  }

  // Returns once `ready()`, which only a change of the value may make true: spinning at first,
  // then asleep.
  template <typename Ready>
  void spin_then_wait(Ready ready) {
    for (std::int32_t spins = 0;; ++spins) {
      const std::uint32_t seen = value();
      if (ready()) return;
      if (spins < SPINS_BEFORE_SLEEPING) {
        pause_briefly();
      } else {
        wait_while(seen);
      }
    }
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

#include "grid/smooth_passes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

namespace {

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Spins while `value` holds `unchanged`: a pass can take less than 20 us, far less than a
// sleeping thread needs to wake. After spinning about as long as a pass (a thousand pauses are
// some 30 us on a Zen 4), as when there are more threads than free cores, the thread yields
// its core at each look instead.
template <typename Value>
void wait_while(const std::atomic<Value>& value, Value unchanged) {
  constexpr std::int32_t SPINS_BEFORE_YIELDING = 1 << 10;
  for (std::int32_t spins = 0; value.load(std::memory_order_acquire) == unchanged; ++spins) {
    if (spins < SPINS_BEFORE_YIELDING) {
      pause_briefly();
    } else {
      std::this_thread::yield();
    }
  }
}

// A barrier for the threads of one run of passes, whose waiters spin.
class SpinningBarrier {
 public:
  explicit SpinningBarrier(std::int32_t parties) : parties_(static_cast<std::uint32_t>(parties)) {}

  void arrive_and_wait() {
    const std::uint32_t generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == parties_) {
      arrived_.store(0, std::memory_order_relaxed);
      generation_.store(generation + 1, std::memory_order_release);
      return;
    }
    wait_while(generation_, generation);
  }

 private:
  alignas(64) std::atomic<std::uint32_t> arrived_{0};
  alignas(64) std::atomic<std::uint32_t> generation_{0};
  const std::uint32_t parties_;
};

// The passes in order: the first from the source, then to and fro between `spare` and `result`
// so that the last lands in `result`.
struct PassSequence {
  PassPlan first;
  PassPlan into_result;
  PassPlan into_spare;
  std::int64_t passes;

  const PassPlan& plan(std::int64_t pass) const {
    if (pass == 0) return first;
    return (passes - 1 - pass) % 2 == 0 ? into_result : into_spare;
  }
};

PassSequence pass_sequence(const GridView& source, void* result, void* spare, std::int64_t passes,
                           const PassOptions& options) {
  const PassKernel& kernel = chosen_pass_kernel();
  GridView from_result = source;
  from_result.samples = result;
  GridView from_spare = source;
  from_spare.samples = spare;
  return {plan_pass(kernel, source, passes % 2 == 1 ? result : spare, options),
          plan_pass(kernel, from_spare, result, options),
          plan_pass(kernel, from_result, spare, options), passes};
}

struct Band {
  std::int32_t first;
  std::int32_t end;
};

Band band_of(std::int32_t thread, std::int32_t threads, std::int32_t rows) {
  const auto row_at = [&](std::int32_t band) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * band / threads);
  };
  return {row_at(thread), row_at(thread + 1)};
}

void smooth_band(const PassSequence& sequence, Band band, SpinningBarrier& barrier) {
  for (std::int64_t pass = 0; pass < sequence.passes; ++pass) {
    if (pass > 0) barrier.arrive_and_wait();
    smooth_rows(sequence.plan(pass), band.first, band.end);
  }
}

// Starts the helpers held back until all of them run, so that a thread that cannot be started
// leaves none waiting at the barrier for it.
class Helpers {
 public:
  template <typename Work>
  Helpers(std::int32_t count, Work work) {
    try {
      for (std::int32_t helper = 1; helper <= count; ++helper) {
        threads_.emplace_back([this, work, helper] {
          wait_while(start_, WAITING);
          if (start_.load(std::memory_order_acquire) == GO) work(helper);
        });
      }
    } catch (...) {
      release(CANCELLED);
      throw;
    }
    release(GO);
  }

  ~Helpers() {
    for (std::thread& thread : threads_) thread.join();
  }

  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;

 private:
  static constexpr int WAITING = 0;
  static constexpr int GO = 1;
  static constexpr int CANCELLED = 2;

  void release(int how) {
    start_.store(how, std::memory_order_release);
    if (how == CANCELLED) {
      for (std::thread& thread : threads_) thread.join();
      threads_.clear();
    }
  }

  std::atomic<int> start_{WAITING};
  std::vector<std::thread> threads_;
};

}  // namespace

void smooth_passes(const GridView& source, void* result, void* spare, std::int64_t passes,
                   std::int32_t threads, const PassOptions& options) {
  if (!source.has_cells()) return;
  if (passes <= 0) {
    const std::size_t cells =
        static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height);
    std::memcpy(result, source.samples, cells * 2);
    return;
  }
  const PassSequence sequence = pass_sequence(source, result, spare, passes, options);
  const std::int32_t bands = std::clamp(threads, 1, source.height);
  SpinningBarrier barrier(bands);
  const auto work = [&](std::int32_t band) {
    smooth_band(sequence, band_of(band, bands, source.height), barrier);
  };
  const Helpers helpers(bands - 1, work);
  work(0);
}

}  // namespace gridsmooth

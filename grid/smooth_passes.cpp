#include "grid/smooth_passes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "grid/smooth_pass_kernels.h"
#include "grid/wake_signal.h"

namespace gridsmooth {

namespace {

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// A pass can take less than 20 us, far less than a sleeping thread needs to wake, so a thread
// that waits spins first. Once it has spun a few microseconds (a pause is some 30 ns on a Zen
// 4) with the pass not over, the band it waits for most likely belongs to a thread that has
// lost its core, and it looks for bands nobody has taken; after about a pass's worth of
// spinning it sleeps, leaving its core to that thread.
constexpr std::int32_t SPINS_BETWEEN_LOOKS = 1 << 7;
constexpr std::int32_t SPINS_BEFORE_SLEEPING = 1 << 12;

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

// The grid's rows cut into bands, one for each thread and the rest to be taken by whoever is
// free. Every pass, each band is taken by one thread only: normally its own, else by one that
// has finished its own band and found this one untaken. A pass is over when all its bands
// are done, whichever threads did them, so a thread that loses its core before it takes its
// band holds up no one; the next pass starts only then, for it reads what this one wrote.
class BandedPasses {
 public:
  BandedPasses(const PassSequence& sequence, std::int32_t bands)
      : sequence_(sequence), bands_(bands), turns_(std::make_unique<Turn[]>(bands)) {}

  // Every pass of `band`, and whatever other bands are left untaken while it waits.
  void run_band(std::int32_t band) {
    // A thread that comes back from a long wait may find passes over that others did for it.
    for (std::int64_t pass = 0; pass < sequence_.passes; ++pass) {
      pass = wait_for_passes(pass);
      if (pass < sequence_.passes && take(band, pass)) smooth_band(band, pass);
    }
    wait_for_passes(sequence_.passes);
  }

 private:
  struct alignas(64) Turn {
    // The first pass of this band not yet taken.
    std::atomic<std::int64_t> next_pass{0};
  };

  bool take(std::int32_t band, std::int64_t pass) {
    std::int64_t expected = pass;
    return turns_[band].next_pass.compare_exchange_strong(expected, pass + 1,
                                                          std::memory_order_relaxed);
  }

  void smooth_band(std::int32_t band, std::int64_t pass) {
    const auto row_at = [&](std::int32_t boundary) {
      return static_cast<std::int32_t>(static_cast<std::int64_t>(sequence_.first.height) *
                                       boundary / bands_);
    };
    smooth_rows(sequence_.plan(pass), row_at(band), row_at(band + 1));
    if (bands_done_.fetch_add(1, std::memory_order_acq_rel) + 1 ==
        (pass + 1) * static_cast<std::int64_t>(bands_)) {
      passes_done_.store(pass + 1, std::memory_order_release);
      wake_.set(static_cast<std::uint32_t>(pass + 1));
    }
  }

  // Until at least `passes` passes are over, taking the bands of the one under way that
  // nobody has; returns how many are over.
  std::int64_t wait_for_passes(std::int64_t passes) {
    for (std::int32_t spins = 1;; ++spins) {
      const std::uint32_t wake = wake_.value();
      const std::int64_t done = passes_done_.load(std::memory_order_acquire);
      if (done >= passes) return done;
      if (spins % SPINS_BETWEEN_LOOKS == 0 && take_untaken_bands(done)) spins = 0;
      if (spins < SPINS_BEFORE_SLEEPING) {
        pause_briefly();
      } else {
        wake_.wait_while(wake);
      }
    }
  }

  bool take_untaken_bands(std::int64_t pass) {
    bool took = false;
    for (std::int32_t band = 0; band < bands_; ++band) {
      if (turns_[band].next_pass.load(std::memory_order_relaxed) == pass && take(band, pass)) {
        smooth_band(band, pass);
        took = true;
      }
    }
    return took;
  }

  const PassSequence& sequence_;
  const std::int32_t bands_;
  std::unique_ptr<Turn[]> turns_;
  alignas(64) std::atomic<std::int64_t> bands_done_{0};
  alignas(64) std::atomic<std::int64_t> passes_done_{0};
  // The passes over as the 32 bits a sleeping thread waits on.
  WakeSignal wake_;
};

// Starts the helpers held back until all of them run, so that a thread that cannot be started
// leaves none waiting for it.
class Helpers {
 public:
  template <typename Work>
  Helpers(std::int32_t count, Work work) {
    try {
      for (std::int32_t helper = 1; helper <= count; ++helper) {
        threads_.emplace_back([this, work, helper] {
          start_.wait_while(WAITING);
          if (start_.value() == GO) work(helper);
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
  static constexpr std::uint32_t WAITING = 0;
  static constexpr std::uint32_t GO = 1;
  static constexpr std::uint32_t CANCELLED = 2;

  void release(std::uint32_t how) {
    start_.set(how);
    if (how == CANCELLED) {
      for (std::thread& thread : threads_) thread.join();
      threads_.clear();
    }
  }

  WakeSignal start_;
  std::vector<std::thread> threads_;
};

}  // namespace

void smooth_passes_in_bands(const GridView& source, void* result, void* spare, std::int64_t passes,
                            std::int32_t bands, std::int32_t threads, const PassOptions& options) {
  if (!source.has_cells()) return;
  if (passes <= 0) {
    std::memcpy(result, source.samples, source.bytes());
    return;
  }
  const PassSequence sequence = pass_sequence(source, result, spare, passes, options);
  const std::int32_t band_count = std::clamp(bands, 1, source.height);
  BandedPasses banded(sequence, band_count);
  const auto work = [&banded](std::int32_t band) { banded.run_band(band); };
  const Helpers helpers(std::clamp(threads, 1, band_count) - 1, work);
  work(0);
}

void smooth_passes(const GridView& source, void* result, void* spare, std::int64_t passes,
                   std::int32_t threads, const PassOptions& options) {
  smooth_passes_in_bands(source, result, spare, passes, threads, threads, options);
}

}  // namespace gridsmooth

// How many threads the passes of one run take, chosen as the run goes: the run is cut into
// stretches of passes, each timed, and the next stretch takes the count that went fastest, with
// a short try now and then of the counts beside it (of more threads only where the cores are
// free for them). On a quiet machine that is every thread asked for; where other work holds the
// cores, a thread that loses its core holds up every pass, and fewer threads go faster, down
// to one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace gridkit {

class PassThreads {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // Up to `most` threads, starting with at most `first`; a pass over `cells` cells.
  PassThreads(std::int32_t most, std::int32_t first, std::uint64_t cells);

  std::int32_t threads() const { return counts_[next_]; }
  std::int32_t most() const { return counts_.front(); }
  // The passes of the next stretch, about a stretch's time at the pace of its count so far.
  std::uint64_t passes() const;
  // The time a stretch of `passes` passes on `threads()` threads took, the passes still `left`
  // after it, and the cores that run nothing else now.
  void took(std::uint64_t passes, Duration time, std::uint64_t left, std::int32_t cores_free);

 private:
  struct Count {
    double seconds_a_pass = 0;  // 0: not yet timed
    std::int64_t timed_at = 0;  // the stretch that timed it
  };

  bool fresh(std::size_t index) const;
  std::optional<std::size_t> fastest_fresh() const;
  std::size_t next_index(std::uint64_t left, std::int32_t cores_free) const;

  // The most first, then each about half the one before, down to 1, through the first count
  // itself: on a quiet machine with a thread or two of other work about, a run that started on
  // the count below it, half its cores, would keep it when too little is left for a try.
  std::vector<std::int32_t> counts_;
  std::vector<Count> timings_;
  std::size_t next_ = 0;
  std::int64_t stretches_ = 0;
  std::uint64_t cells_;
};

}  // namespace gridkit

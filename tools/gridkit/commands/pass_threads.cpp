#include "tools/gridkit/commands/pass_threads.h"

#include <algorithm>
#include <optional>

namespace gridkit {

namespace {

// A stretch on the fastest count so far, and a try of another: long enough to time through a
// busy machine's noise, short enough that a try on a slow count costs little.
constexpr std::chrono::milliseconds STRETCH(20);
constexpr std::chrono::milliseconds TRY(5);
// Less than this left of a run, and no count is tried.
constexpr std::chrono::milliseconds WORTH_A_TRY(4 * STRETCH);
// A count timed this many stretches ago is tried again, for the machine's load changes.
constexpr std::int64_t STALE_AFTER = 8;
// Before a count is timed: about what a pass costs a cell on one thread.
constexpr double SECONDS_A_CELL = 1e-10;

}  // namespace

PassThreads::PassThreads(std::int32_t most, std::int32_t first, std::uint64_t cells)
    : cells_(cells) {
  const std::int32_t top = std::max(most, 1);
  const std::int32_t start = std::clamp(first, 1, top);
  counts_.push_back(top);
  std::vector<std::int32_t> doubled;
  for (std::int32_t count = 2 * start; count < top; count *= 2) doubled.push_back(count);
  counts_.insert(counts_.end(), doubled.rbegin(), doubled.rend());
  if (start < top) counts_.push_back(start);
  next_ = counts_.size() - 1;
  for (std::int32_t count = start; count > 1;) {
    count = (count + 1) / 2;
    counts_.push_back(count);
  }
  timings_.resize(counts_.size());
}

bool PassThreads::fresh(std::size_t index) const {
  const Count& timing = timings_[index];
  return timing.seconds_a_pass > 0 && stretches_ - timing.timed_at < STALE_AFTER;
}

std::optional<std::size_t> PassThreads::fastest_fresh() const {
  std::optional<std::size_t> fastest;
  for (std::size_t index = 0; index < counts_.size(); ++index) {
    if (fresh(index) &&
        (!fastest || timings_[index].seconds_a_pass < timings_[*fastest].seconds_a_pass)) {
      fastest = index;
    }
  }
  return fastest;
}

// The fastest count timed lately, unless a count beside it has not been: that is tried first,
// the one with fewer threads before the one with more, which is tried only with as many cores
// free. A run with little left keeps the fastest: what a try would learn has no time to pay.
std::size_t PassThreads::next_index(std::uint64_t left, std::int32_t cores_free) const {
  const std::optional<std::size_t> fastest = fastest_fresh();
  if (!fastest) return next_;
  const double seconds_left = static_cast<double>(left) * timings_[*fastest].seconds_a_pass;
  if (seconds_left < std::chrono::duration<double>(WORTH_A_TRY).count()) return *fastest;
  if (*fastest + 1 < counts_.size() && !fresh(*fastest + 1)) return *fastest + 1;
  if (*fastest > 0 && !fresh(*fastest - 1) && counts_[*fastest - 1] <= cores_free) {
    return *fastest - 1;
  }
  return *fastest;
}

std::uint64_t PassThreads::passes() const {
  const Count& timing = timings_[next_];
  const double seconds_a_pass =
      timing.seconds_a_pass > 0
          ? timing.seconds_a_pass
          : static_cast<double>(cells_) * SECONDS_A_CELL / static_cast<double>(counts_[next_]);
  const std::optional<std::size_t> fastest = fastest_fresh();
  // The first stretch is as short as a try: where the cores were counted free at a quiet
  // moment of a busy machine, little is lost before the count is known.
  const bool trying = !fastest || *fastest != next_;
  const double seconds = std::chrono::duration<double>(trying ? TRY : STRETCH).count();
  return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(seconds / seconds_a_pass));
}

void PassThreads::took(std::uint64_t passes, Duration time, std::uint64_t left,
                       std::int32_t cores_free) {
  Count& timing = timings_[next_];
  const double seconds_a_pass = std::chrono::duration<double>(time).count() /
                                static_cast<double>(std::max<std::uint64_t>(passes, 1));
  // A count timed lately keeps half of what it had, against one stretch's noise.
  timing.seconds_a_pass =
      fresh(next_) ? (timing.seconds_a_pass + seconds_a_pass) / 2 : seconds_a_pass;
  timing.timed_at = stretches_++;
  next_ = next_index(left, cores_free);
}

}  // namespace gridkit

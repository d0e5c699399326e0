/*
 * Runs one piece of work on the calling thread as member 0 and on helper threads that are kept
 * between calls. Each helper sleeps on its own signal, and the last to finish wakes the caller.
 */
#include "grid/thread_crew.h"

#include <algorithm>
#include <system_error>

namespace gridsmooth {

ThreadCrew::~ThreadCrew() {
  // Set before the signals, so that a woken helper sees it and returns instead of working.
  ending_.store(true, std::memory_order_relaxed);
  for (const auto& helper : helpers_) helper->calls.set(helper->calls.value() + 1);
  for (const auto& helper : helpers_) helper->thread.join();
}

std::int32_t ThreadCrew::grow_to(std::int32_t members) {
  while (!full_ && static_cast<std::int32_t>(helpers_.size()) + 1 < members) {
    auto helper = std::make_unique<Helper>();
    const auto member = static_cast<std::int32_t>(helpers_.size()) + 1;
    try {
      helper->thread = std::thread([this, &helper = *helper, member] { serve(helper, member); });
    } catch (const std::system_error&) {
      // Later calls do not try again, and the crew goes on with the helpers it has.
      full_ = true;
      break;
    }
    helpers_.push_back(std::move(helper));
  }
  return std::min(std::max(members, 1), static_cast<std::int32_t>(helpers_.size()) + 1);
}

void ThreadCrew::run(std::int32_t members, const Work& work) {
  const std::int32_t count = std::clamp(members, 1, static_cast<std::int32_t>(helpers_.size()) + 1);
  // The work and the busy count must be in place before any helper is signalled. Keeping only a
  // pointer is enough because the call waits for the helpers.
  work_ = &work;
  ++calls_;
  helpers_busy_.store(count - 1, std::memory_order_relaxed);
  for (std::int32_t member = 1; member < count; ++member) {
    helpers_[member - 1]->calls.set(calls_);
  }
  work(0);
  calls_done_.spin_then_wait([this] { return helpers_busy_.load(std::memory_order_acquire) == 0; });
}

void ThreadCrew::serve(Helper& helper, std::int32_t member) {
  for (std::uint32_t seen = 0;;) {
    helper.calls.spin_then_wait([&] { return helper.calls.value() != seen; });
    if (ending_.load(std::memory_order_relaxed)) return;
    seen = helper.calls.value();
    (*work_)(member);
    // With three helpers the subtraction returns 3, 2 and 1, and only the last one signals.
    if (helpers_busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) calls_done_.set(seen);
  }
}

}  // namespace gridsmooth

#include "tools/gridkit/commands/pass_progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace gridkit {

namespace {

// The line is rewritten a few times a second.
constexpr auto TIME_BETWEEN_LINES = std::chrono::milliseconds(250);

// A rough time left: what the passes so far took, scaled to the passes to come.
std::string time_left(std::chrono::steady_clock::duration elapsed, std::uint64_t done,
                      std::uint64_t total) {
  const double seconds = std::chrono::duration<double>(elapsed).count() *
                         static_cast<double>(total - done) / static_cast<double>(done);
  const std::pair<double, const char*> units[] = {
      {86400, "days"}, {3600, "h"}, {60, "min"}, {1, "s"}};
  for (const auto& [size, unit] : units) {
    if (seconds >= 2 * size || (size == 1 && seconds >= 1)) {
      return ", about " + std::to_string(std::llround(seconds / size)) + " " + unit + " left";
    }
  }
  return {};
}

}  // namespace

PassProgress::PassProgress(std::uint64_t steps, const char* step)
    : steps_(steps),
      step_(step),
      shown_(steps > 0 && ::isatty(STDERR_FILENO) == 1),
      started_(std::chrono::steady_clock::now()),
      last_shown_(started_) {}

void PassProgress::passed(std::uint64_t steps_done) {
  if (!shown_) return;
  const bool last = steps_done == steps_;
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - last_shown_ < TIME_BETWEEN_LINES) return;
  last_shown_ = now;
  show(steps_done);
}

void PassProgress::show(std::uint64_t steps_done) {
  const double percent = 100.0 * static_cast<double>(steps_done) / static_cast<double>(steps_);
  const std::string left =
      steps_done == steps_ ? std::string() : time_left(last_shown_ - started_, steps_done, steps_);
  // Spaces after the line clear what a longer line before it left.
  std::fprintf(stderr, "\rgridkit: %s %llu of %llu (%.0f%%)%s   ", step_,
               static_cast<unsigned long long>(steps_done), static_cast<unsigned long long>(steps_),
               percent, left.c_str());
  std::fflush(stderr);
}

void PassProgress::finish() {
  if (shown_) std::fputc('\n', stderr);
}

}  // namespace gridkit

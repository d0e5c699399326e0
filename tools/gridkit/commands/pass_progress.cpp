#include "tools/gridkit/commands/pass_progress.h"

#include <unistd.h>

#include <cstdio>

namespace gridkit {

namespace {

// The clock is read every so many passes, and the line rewritten a few times a second.
constexpr std::uint64_t PASSES_BETWEEN_LOOKS = 64;
constexpr auto TIME_BETWEEN_LINES = std::chrono::milliseconds(250);

}  // namespace

PassProgress::PassProgress(std::uint64_t passes)
    : passes_(passes),
      shown_(passes > 0 && ::isatty(STDERR_FILENO) == 1),
      last_shown_(std::chrono::steady_clock::now()) {}

void PassProgress::passed(std::uint64_t passes_done) {
  if (!shown_) return;
  const bool last = passes_done == passes_;
  if (!last && passes_done % PASSES_BETWEEN_LOOKS != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - last_shown_ < TIME_BETWEEN_LINES) return;
  last_shown_ = now;
  show(passes_done);
}

void PassProgress::show(std::uint64_t passes_done) {
  const double percent = 100.0 * static_cast<double>(passes_done) / static_cast<double>(passes_);
  std::fprintf(stderr, "\rgridkit: pass %llu of %llu (%.0f%%)",
               static_cast<unsigned long long>(passes_done),
               static_cast<unsigned long long>(passes_), percent);
  std::fflush(stderr);
}

void PassProgress::finish() {
  if (shown_) std::fputc('\n', stderr);
}

}  // namespace gridkit

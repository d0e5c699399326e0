// How far a smoothing run is, as one line on standard error that is rewritten in place: shown
// only when standard error is a terminal, so logs and pipes get nothing.
#pragma once

#include <chrono>
#include <cstdint>

namespace gridkit {

class PassProgress {
 public:
  // `steps` steps of a run, each a `step` ("pass", or "row" where rows are streamed); none shows
  // nothing.
  explicit PassProgress(std::uint64_t steps, const char* step = "pass");
  PassProgress(const PassProgress&) = delete;
  PassProgress& operator=(const PassProgress&) = delete;

  bool shown() const { return shown_; }
  // After each run of steps; cheap when nothing is to be shown.
  void passed(std::uint64_t steps_done);
  // Ends the line once the run is over.
  void finish();

 private:
  void show(std::uint64_t steps_done);

  std::uint64_t steps_;
  const char* step_;
  bool shown_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point last_shown_;
};

}  // namespace gridkit

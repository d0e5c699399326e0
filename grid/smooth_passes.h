// Many passes over one grid on many threads, each pass what `smooth_pass` makes of the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "grid/smooth_pass.h"
#include "grid/thread_crew.h"

namespace gridsmooth {

// Threads for many calls of many passes, each keeping its rows for the rounds from one call to
// the next: a run that cuts its passes into several calls starts each thread once.
class PassCrew {
 public:
  // `passes` passes from `source` into `result` on up to `threads` threads (fewer when the grid
  // has fewer rows, or where a thread cannot start), each thread smoothing its own bands of
  // rows, the next round of passes starting once every band of the last is done. The bands
  // are cut so that, where they are thick enough, each fits a core's cache with the rows
  // around it: then a round is several passes, which each band makes in rows of its own
  // together with as many rows around it as the round has passes; else a round is one pass.
  // `spare` holds as many samples as the grid, for the passes between; the source is left as
  // it is, and none of the three may overlap. Zero passes copy the source.
  void smooth(const GridView& source, void* result, void* spare, std::int64_t passes,
              std::int32_t threads, const PassOptions& options = {});

  // The same with the rows cut into `bands` bands, at most as many as there are rows, and
  // `threads` threads, at most one a band: each thread starts with its own bands every round,
  // and a thread that has done them takes any band that is not yet taken, so that the bands of
  // a thread that has fallen behind, or of none, are done by the others.
  void smooth_in_bands(const GridView& source, void* result, void* spare, std::int64_t passes,
                       std::int32_t bands, std::int32_t threads, const PassOptions& options = {});

 private:
  struct Rows {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
  };

  ThreadCrew crew_;
  // Each member's rows for its rounds, grown as a call needs.
  std::vector<Rows> scratch_;
};

// One call of a crew of its own.
void smooth_passes(const GridView& source, void* result, void* spare, std::int64_t passes,
                   std::int32_t threads, const PassOptions& options = {});
void smooth_passes_in_bands(const GridView& source, void* result, void* spare, std::int64_t passes,
                            std::int32_t bands, std::int32_t threads,
                            const PassOptions& options = {});

}  // namespace gridsmooth

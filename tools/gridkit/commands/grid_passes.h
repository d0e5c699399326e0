// Many passes over one grid on many threads, the same bytes as as many single passes.
#pragma once

#include <cstdint>

#include "grid/smooth_pass.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

// The cores this process may run on: the default number of threads.
std::int32_t cores_available();

// Of the `ours` cores this process may run on, of `online` on the machine, those that run
// nothing else while `runnable` threads, this one among them, are ready to run: the others are
// counted on the machine's other cores first, since the scheduler moves a thread that may run
// anywhere off a core that a thread bound to our cores wants, as long as another core is idle.
// So a process bound to a few cores of a machine busy elsewhere finds them free.
std::int32_t cores_left_free(std::int32_t ours, std::int32_t online, std::int32_t runnable);

// Of `threads`, as many as `passes` over `cells` cells keep busy: starting one costs about
// four passes over a million cells of its own.
std::int32_t threads_worth_starting(std::uint64_t cells, std::uint64_t passes,
                                    std::int32_t threads);

// `passes` passes of gridsmooth's pass, in the grid's own sample type with the edges and nodata
// of `how`, over `grid` on up to `threads` threads: fewer for a few passes, where starting a
// thread costs more than it saves, and as many as go fastest while the run lasts (see
// PassThreads). With `progress`, a line on a terminal says how far the run is (see
// PassProgress).
enum class Progress { shown_on_a_terminal, hidden };
SizedGrid smoothed(SizedGrid grid, std::uint64_t passes, const gridsmooth::PassOptions& how,
                   std::int32_t threads, Progress progress);

}  // namespace gridkit

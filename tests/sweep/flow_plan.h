// What the flow under faults shares between its layers: the plan of the run, the Windows-shaped
// call in progress, and the log of the injected fault.
#pragma once

#include <cstddef>
#include <string_view>

namespace gridsmooth::testing {

// The layers a fault can be injected in: the Windows-shaped table, or (Linux) the raw calls
// beneath it.
inline constexpr std::string_view SYSTEM_LAYER = "system";
inline constexpr std::string_view RAW_LAYER = "raw";

struct FlowPlan {
  bool read = false;
  std::string_view layer;
  int call_number = 0;
  std::size_t kind = 0;
  std::string_view log_path;  // a zero byte follows it
};

// The plan, once the first system call has read it.
const FlowPlan& flow_plan();

// True when the call about to be made in `layer` is the planned one (each call of the layer
// counts, from 1).
bool is_planned_call(std::string_view layer);

// Logs the planned call: its entry, its number among that entry's calls, how many ways it can
// fail, and the Windows-shaped call it is made for, with that call's number.
void log_injected(std::string_view call, int occurrence, std::size_t kinds);

}  // namespace gridsmooth::testing

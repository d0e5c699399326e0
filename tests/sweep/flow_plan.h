// What the flow under faults shares between its layers: the plan of the run, the Windows-shaped
// call in progress, and the log of the injected fault.
#pragma once

#include <cstddef>
#include <string>

namespace gridsmooth::testing {

// The layers a fault can be injected in: the Windows-shaped table, or (Linux) the raw calls
// beneath it.
inline constexpr const char* SYSTEM_LAYER = "system";
inline constexpr const char* RAW_LAYER = "raw";

struct FlowPlan {
  bool read = false;
  std::string layer;
  int call_number = 0;
  std::size_t kind = 0;
  std::string log_path;
};

// The plan, once the first system call has read it.
const FlowPlan& flow_plan();

// True when the call about to be made in `layer` is the planned one (each call of the layer
// counts, from 1).
bool is_planned_call(const char* layer);

// Logs the planned call: its entry, its number among that entry's calls, how many ways it can
// fail, and the Windows-shaped call it is made for, with that call's number.
void log_injected(const std::string& call, int occurrence, std::size_t kinds);

}  // namespace gridsmooth::testing

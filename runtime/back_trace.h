// The back trace of the run-time error report: one line per frame record on the chain.
#pragma once

#include "runtime/frame_record.h"

namespace gridsmooth {

inline constexpr int DEVICE_FRAME_LIMIT = 8;
inline constexpr int FRAME_LIMIT = 256;

// Writes "  0x........" lines to `report_output` for the chain that starts at `frame`,
// staying within `bounds`.
void write_back_trace(const FrameRecord* frame, bool device, StackBounds bounds);

}  // namespace gridsmooth

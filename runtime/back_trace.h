// The back trace of the run-time error report: one line per frame record on the chain.
#pragma once

#include <cstdint>

#include "runtime/platform/frame_record.h"

namespace gridsmooth {

inline constexpr int DEVICE_FRAME_LIMIT = 8;
inline constexpr int FRAME_LIMIT = 256;

// Writes the line "  0x" + the code address as the report prints it.
void write_address_line(std::uintptr_t code_address);

// Asks whether `report_output` is a character device, then writes "  0x........" lines to it
// for the chain that starts at `frame`: at most 9 records on a character device, 257
// otherwise; records with return address 0 count but print nothing. Only strictly upward links
// to pointer-aligned records wholly inside `bounds` are followed, so a broken chain ends the
// trace instead of faulting.
void write_back_trace(const FrameRecord* frame, StackBounds bounds);

}  // namespace gridsmooth

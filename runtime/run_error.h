// How the process ends: a run-time error with its report, or the normal, silent end.
#pragma once

#include <cstdint>

#include "runtime/platform/frame_record.h"

namespace gridsmooth {

extern std::uint16_t exit_code;
extern std::uint16_t error_code;
extern std::uintptr_t error_site;
// Set with the site, so that a fault at address 0 is still reported.
extern bool error_recorded;
extern const FrameRecord* error_frame;

// Raises run-time error `io_status` at its caller's resume address when a status is pending.
// Never inlined nor merged: every call site is a site of its own in the report.
[[gnu::noinline, gnu::noipa]] void check_io();

[[noreturn]] void run_error(std::uint16_t code, std::uintptr_t site, const FrameRecord* frame);
[[noreturn]] void exit_sequence();
// The last steps of every end: removes the fault handler and ends the process with `exit_code`.
[[noreturn]] void end_with_exit_code();

// Writes the report of error `code` to `report_output`: the header with `site`, `site` again,
// the back trace from `frame` within `bounds`, an empty line.
void write_error_report(std::uint16_t code, std::uintptr_t site, const FrameRecord* frame,
                        StackBounds bounds);

}  // namespace gridsmooth

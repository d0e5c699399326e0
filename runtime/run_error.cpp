/*
 * Every end of the process handled here runs through `exit_sequence`, which writes a report if an
 * error was recorded and then exits. `check_io` turns a pending I/O status into a call of
 * `run_error`, which stores the code, site and frame in globals for `exit_sequence` to read.
 */
#include "runtime/run_error.h"

#include "runtime/back_trace.h"
#include "runtime/io_status.h"
#include "runtime/platform/faults.h"
#include "runtime/platform/process.h"
#include "runtime/report_output.h"

namespace gridsmooth {

std::uint16_t exit_code = 0;
std::uint16_t error_code = 0;
std::uintptr_t error_site = 0;
bool error_recorded = false;
const FrameRecord* error_frame = nullptr;

void check_io() {
  if (io_status == 0) return;
  const std::uint16_t code = io_status;
  // The status must be cleared before the report starts, since the report stream writes nothing
  // while it is non-zero.
  io_status = 0;
  // This routine's own record: its `caller` is the caller's record, its return address the
  // point at which the caller would resume.
  const auto* own = static_cast<const FrameRecord*>(__builtin_frame_address(0));
  run_error(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)), own->caller);
}

void run_error(std::uint16_t code, std::uintptr_t site, const FrameRecord* frame) {
  error_code = code;
  exit_code = code;
  error_site = site;
  error_recorded = true;
  error_frame = frame;
  exit_sequence();
}

void exit_sequence() {
  // Without a recorded error the process ends silently with whatever `exit_code` holds.
  if (error_recorded) {
    write_error_report(error_code, error_site, error_frame, main_stack_bounds());
  }
  end_with_exit_code();
}

void end_with_exit_code() {
  remove_fault_handler();
  exit_process(exit_code);
}

void write_error_report(std::uint16_t code, std::uintptr_t site, const FrameRecord* frame,
                        StackBounds bounds) {
  // For code 8 the first line reads "Runtime error 8 at 0x" and eight hexadecimal digits. They
  // show the result of `report_address`, while `write_address_line` receives the site unconverted.
  report_write("Runtime error ");
  report_write_decimal(code);
  report_write(" at 0x");
  report_write_hex(report_address(site));
  report_write_line_end();
  write_address_line(site);
  write_back_trace(frame, bounds);
  report_write_line_end();
}

}  // namespace gridsmooth

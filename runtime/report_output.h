// The stream that carries the run-time error report: a 256-byte buffer over the standard output
// handle, handed on when full and at every line end. It runs from a signal handler on Linux,
// so it allocates nothing, takes no lock and formats its numbers itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/platform/system_calls.h"

namespace gridsmooth {

inline constexpr std::uint32_t REPORT_BUFFER_SIZE = 256;

struct ReportOutput {
  OsHandle handle;
  std::uint32_t used;
  char buffer[REPORT_BUFFER_SIZE];
};

extern ReportOutput report_output;

// Binds the stream to `handle` with an empty buffer; nothing is opened or tested.
void bind_report_output(OsHandle handle);

// Every write does nothing while `io_status` is non-zero; a failed or short hand-over sets it
// to 101.
void report_write(std::string_view text);
// Writes CR LF and hands the line on.
void report_write_line_end();
// `value` in decimal: no sign, no leading zeros.
void report_write_decimal(std::uint32_t value);
// `value` as exactly 8 upper-case hexadecimal digits.
void report_write_hex(std::uint32_t value);

}  // namespace gridsmooth

// The stream that carries the run-time error report: a 256-byte buffer over the standard output
// handle, handed on when full and at every line end.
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

void bind_report_output(OsHandle handle);
void report_write(std::string_view text);
void report_write_line_end();

}  // namespace gridsmooth

// POSIX only: what the start-up hands the system-call table before anything else runs.
#pragma once

namespace gridsmooth {

// The line that `system_calls.command_line` returns from then on: null when it could not be
// built for want of memory.
void set_command_line(const char* line);

// Descriptor 1 was closed at start (and now holds a read-only folder):
// `system_calls.standard_output` returns INVALID_OS_HANDLE from then on, so the report cannot
// go into a file the tool opened.
void mark_standard_output_closed();

}  // namespace gridsmooth

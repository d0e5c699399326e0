// Linux only: what the process entry hands the system-call table before anything else runs,
// and how the table turns errno into Windows error codes.
#pragma once

#include <cstdint>

namespace gridsmooth {

// The line that `system_calls.command_line` returns from then on: null when it could not be
// built for want of memory.
void set_command_line(const char* line);

// Descriptor 1 was closed at start (and now holds a read-only folder):
// `system_calls.standard_output` returns INVALID_OS_HANDLE from then on, so the report cannot
// go into a file the tool opened.
void mark_standard_output_closed();

// errno values as the Windows error codes of the same situations, so that everything above the
// table works alike on every build. Every code it yields maps to an I/O status from 1 to 255,
// because a POSIX exit status keeps only 8 bits. `path` is the name the failed call was given,
// or null for a call on a descriptor; it tells a missing file (2) from a missing folder on the
// way to it (3).
std::uint32_t windows_error_from_errno(int error, const char* path);

}  // namespace gridsmooth

// For systems that hand a process its arguments already split: one command line that
// `split_command_line` turns back into exactly the same byte strings. Measured first and then
// written, so that building it never throws.
#pragma once

#include <cstddef>

namespace gridsmooth {

// The bytes of the line for argv, its terminating zero not included.
std::size_t command_line_length(int argc, const char* const* argv);

// Writes the line for argv and a terminating zero into `line`, which has room for
// `command_line_length` + 1 bytes.
void write_command_line(int argc, const char* const* argv, char* line);

// The line for argv in storage that lives as long as the process; null when memory runs out,
// which the splitting reports as a run-time error once the report stream exists.
const char* command_line_from_argv(int argc, const char* const* argv);

}  // namespace gridsmooth

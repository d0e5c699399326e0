// For systems that hand a process its arguments already split: one command line that
// `split_command_line` turns back into exactly the same byte strings. Measured first and then
// written into storage of the caller's, so that building it never throws.
#pragma once

#include <cstddef>

namespace gridsmooth {

// The bytes of the line for argv, its terminating zero not included.
std::size_t command_line_length(int argc, const char* const* argv);

// Writes the line for argv and a terminating zero into `line`, which has room for
// `command_line_length` + 1 bytes.
void write_command_line(int argc, const char* const* argv, char* line);

}  // namespace gridsmooth

// For systems that hand a process its arguments already split: one command line that
// `split_command_line` turns back into exactly the same byte strings.
#pragma once

#include <string>

namespace gridsmooth {

std::string command_line_from_argv(int argc, const char* const* argv);

}  // namespace gridsmooth

// The one command line that the Linux entry builds for an argv of strings, for tests that
// check the splitting gives the same strings back, and for starting a win32 child with argv.
#pragma once

#include <string>
#include <vector>

#include "runtime/command_line_from_argv.h"

namespace gridsmooth::testing {

inline std::string command_line_for(const std::vector<std::string>& argv) {
  std::vector<const char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(argument.c_str());
  const int argc = static_cast<int>(pointers.size());
  std::string line(command_line_length(argc, pointers.data()), '\0');
  write_command_line(argc, pointers.data(), line.data());
  return line;
}

}  // namespace gridsmooth::testing

/*
 * The test's command line and module name are kept in globals, because the replacement calls are
 * plain functions and can carry no state of their own. The constructor fills both strings and then
 * points the system-call table at the functions that deliver them.
 */
#include "given_process.h"

#include <algorithm>
#include <utility>

namespace gridsmooth::testing {
namespace {

std::string given_command_line;
std::string given_module_name;

// The pointer stays good until the next `GivenProcess` replaces the string.
const char* deliver_command_line() { return given_command_line.c_str(); }

std::uint32_t deliver_module_name(char* buffer, std::uint32_t size) {
  const auto length =
      static_cast<std::uint32_t>(std::min<std::size_t>(given_module_name.size(), size));
  std::copy_n(given_module_name.begin(), length, buffer);
  return length;
}

}  // namespace

GivenProcess::GivenProcess(std::string command_line, std::string module_name) {
  given_command_line = std::move(command_line);
  given_module_name = std::move(module_name);
  system_calls.command_line = deliver_command_line;
  system_calls.module_file_name = deliver_module_name;
}

}  // namespace gridsmooth::testing

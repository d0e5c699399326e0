/*
 * The file's own option wins over --format, and the name decides when neither is given.
 */
#include "tools/gridkit/commands/command_options.h"

namespace gridkit {

GridFormat FormatChoice::of_input(const std::string& path) const {
  return input.value_or(every.value_or(format_from_name(path)));
}

GridFormat FormatChoice::of_output(const std::string& path) const {
  return output.value_or(every.value_or(format_from_name(path)));
}

}  // namespace gridkit

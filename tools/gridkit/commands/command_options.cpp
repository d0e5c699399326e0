/*
 * Registers the format options on a CLI11 command and, after parsing, answers which format a file
 * has. CLI11 writes the values into the FormatOptions, while the kept option pointers tell whether
 * each option was given. The FormatOptions must therefore stay in place through parsing, and the
 * command must live as long as formats are asked for.
 */
#include "tools/gridkit/commands/command_options.h"

#include <map>

namespace gridkit {

namespace {

const std::map<std::string, GridFormat> FORMAT_NAMES = {{"raw", GridFormat::raw},
                                                        {"png", GridFormat::png},
                                                        {"pgm", GridFormat::pgm},
                                                        {"npy", GridFormat::npy}};

// The specific option wins over --format, and the name decides only when neither was given: with
// --format png and --from raw, the input is raw. A null pointer counts as an option not given.
GridFormat chosen(const CLI::Option* specific, GridFormat specific_format, const CLI::Option* every,
                  GridFormat every_format, const std::string& path) {
  if (specific != nullptr && specific->count() > 0) return specific_format;
  if (every != nullptr && every->count() > 0) return every_format;
  return format_from_name(path);
}

// Names match in any letter case, and the transformer hands CLI11 the enum value to store in
// `format`.
CLI::Option* add_format_option(CLI::App& command, const std::string& name, GridFormat& format,
                               const std::string& description) {
  return command.add_option(name, format, description)
      ->transform(CLI::CheckedTransformer(FORMAT_NAMES, CLI::ignore_case))
      ->option_text("raw|png|pgm|npy");
}

}  // namespace

GridFormat FormatOptions::of_input(const std::string& path) const {
  return chosen(inputs, input_format, every, every_format, path);
}

GridFormat FormatOptions::of_output(const std::string& path) const {
  return chosen(outputs, output_format, every, every_format, path);
}

void add_format_options(CLI::App& command, FormatOptions& options, bool reads_and_writes) {
  options.every = add_format_option(
      command, "--format", options.every_format,
      "Format of every grid file, whatever its name (by default from the name: .png, .pgm, "
      ".npy, anything else raw)");
  if (!reads_and_writes) return;
  options.inputs = add_format_option(command, "--from", options.input_format,
                                     "Format of the input, whatever its name");
  options.outputs = add_format_option(command, "--to", options.output_format,
                                      "Format of the output, whatever its name");
}

}  // namespace gridkit

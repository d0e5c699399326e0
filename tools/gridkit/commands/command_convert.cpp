#include <memory>
#include <string>

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

namespace {

struct ConvertOptions {
  std::string input;
  std::string output;
  FormatOptions formats;
};

}  // namespace

void add_convert_command(CLI::App& program, int& /*status*/) {
  CLI::App* convert = program.add_subcommand("convert", "Convert a grid file to another format");
  auto options = std::make_shared<ConvertOptions>();
  convert->add_option("IN", options->input, "The grid file to read")->required();
  convert->add_option("OUT", options->output, "The grid file to write (may be IN)")->required();
  add_format_options(*convert, options->formats, true);
  convert->callback([options] {
    convert_grid_file(options->input, options->formats.of_input(options->input), options->output,
                      options->formats.of_output(options->output));
  });
}

}  // namespace gridkit

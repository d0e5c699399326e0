#include <memory>
#include <string>
#include <utility>

#include "grid/smooth_pass.h"
#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

namespace {

struct SmoothOptions {
  std::string input;
  std::string output;
  std::int64_t passes = 1;
  FormatOptions formats;
};

// The same pass as gridsmooth's, from one grid into the other and back.
std::unique_ptr<Grid> smoothed(std::unique_ptr<Grid> grid, std::int64_t passes) {
  auto spare = std::make_unique<Grid>();
  for (std::int64_t pass = 0; pass < passes; ++pass) {
    gridsmooth::smooth_pass(*grid, *spare);
    std::swap(grid, spare);
  }
  return grid;
}

}  // namespace

void add_smooth_command(CLI::App& program, int& /*status*/) {
  CLI::App* smooth = program.add_subcommand(
      "smooth", "Smooth a grid file as gridsmooth does, in any format, N times");
  auto options = std::make_shared<SmoothOptions>();
  smooth->add_option("IN", options->input, "The grid file to read")->required();
  smooth->add_option("OUT", options->output, "The grid file to write (may be IN)")->required();
  add_decimal_option(*smooth, "--passes", options->passes, "Number of passes; 0 converts only")
      ->option_text("N")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  add_format_options(*smooth, options->formats, true);
  smooth->callback([options] {
    auto grid = load_grid(options->input, options->formats.of_input(options->input));
    grid = smoothed(std::move(grid), options->passes);
    save_grid(options->output, options->formats.of_output(options->output), *grid);
  });
}

}  // namespace gridkit

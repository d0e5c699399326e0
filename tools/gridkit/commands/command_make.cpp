#include <functional>
#include <memory>
#include <string>

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/core/generators.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

namespace {

struct MakeOptions {
  std::string output;
  FormatOptions formats;
  std::int16_t value = 0;
  std::int16_t other = 0;
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::uint64_t seed = 1;
  std::int32_t noise = 0;
};

using Generator = std::function<std::unique_ptr<Grid>(const MakeOptions&)>;

CLI::App* add_kind(CLI::App& make, const std::shared_ptr<MakeOptions>& options,
                   const std::string& name, const std::string& description, Generator generate) {
  CLI::App* kind = make.add_subcommand(name, description);
  kind->callback([options, generate] {
    save_grid(options->output, options->formats.of_output(options->output), *generate(*options));
  });
  return kind;
}

void add_output(CLI::App* kind, MakeOptions& options) {
  kind->add_option("OUT", options.output, "The grid file to write")->required();
}

void add_sample(CLI::App* kind, const std::string& name, std::int16_t& value,
                const std::string& description) {
  add_decimal_option(*kind, name, value, description)->required();
}

void add_seed(CLI::App* kind, MakeOptions& options) {
  add_decimal_option(*kind, "--seed", options.seed, "Seed: the same seed gives the same grid")
      ->capture_default_str();
}

}  // namespace

void add_make_command(CLI::App& program, int& /*status*/) {
  CLI::App* make = program.add_subcommand("make", "Make a grid file of one KIND");
  make->require_subcommand(1);
  make->fallthrough();
  auto options = std::make_shared<MakeOptions>();
  add_format_options(*make, options->formats, false);

  add_output(add_kind(*make, options, "zeros", "Every sample 0",
                      [](const MakeOptions&) { return constant_grid(0); }),
             *options);

  CLI::App* constant = add_kind(*make, options, "constant", "Every sample V",
                                [](const MakeOptions& o) { return constant_grid(o.value); });
  add_sample(constant, "V", options->value, "The value");
  add_output(constant, *options);

  CLI::App* impulse =
      add_kind(*make, options, "impulse", "V at one cell, 0 elsewhere",
               [](const MakeOptions& o) { return impulse_grid(o.column, o.row, o.value); });
  add_decimal_option(*impulse, "COLUMN", options->column, "Column, 0 to 1023")
      ->required()
      ->check(CLI::Range(0, 1023));
  add_decimal_option(*impulse, "ROW", options->row, "Row, 0 to 1023")
      ->required()
      ->check(CLI::Range(0, 1023));
  add_sample(impulse, "V", options->value, "The value");
  add_output(impulse, *options);

  CLI::App* checkerboard =
      add_kind(*make, options, "checkerboard", "A where column + row is even, B elsewhere",
               [](const MakeOptions& o) { return checkerboard_grid(o.value, o.other); });
  add_sample(checkerboard, "A", options->value, "The value on even cells");
  add_sample(checkerboard, "B", options->other, "The value on odd cells");
  add_output(checkerboard, *options);

  add_output(
      add_kind(*make, options, "ramp", "From -32768 at the top left to 32767 at the bottom right",
               [](const MakeOptions&) { return ramp_grid(); }),
      *options);

  CLI::App* noise = add_kind(*make, options, "noise", "Uniform noise over the whole int16 range",
                             [](const MakeOptions& o) { return noise_grid(o.seed); });
  add_seed(noise, *options);
  add_output(noise, *options);

  CLI::App* terrain = add_kind(*make, options, "terrain",
                               "A landscape that wraps at the edges, over -30000 to 30000",
                               [](const MakeOptions& o) { return terrain_grid(o.seed, o.noise); });
  add_seed(terrain, *options);
  add_decimal_option(*terrain, "--noise", options->noise,
                     "Add uniform noise of up to +-A to every sample")
      ->option_text("A (0 to 30000, default 0)")
      ->check(CLI::Range(0, 30000));
  add_output(terrain, *options);
}

}  // namespace gridkit

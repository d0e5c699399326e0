#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/core/preview.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

namespace {

struct PreviewCommandOptions {
  std::string output;
  std::vector<std::string> inputs;
  std::vector<std::int32_t> range;
  PreviewOptions picture;
  FormatOptions formats;
};

void make_preview(const PreviewCommandOptions& options) {
  std::vector<std::unique_ptr<Grid>> grids;
  std::vector<const Grid*> shown;
  for (const std::string& input : options.inputs) {
    grids.push_back(load_grid(input, options.formats.of_input(input)));
    shown.push_back(grids.back().get());
  }
  PreviewOptions picture = options.picture;
  if (!options.range.empty()) {
    if (options.range[0] >= options.range[1]) throw Failure("--range: LO must be below HI");
    picture.range = SampleRange{options.range[0], options.range[1]};
  }
  save_picture(options.output, preview_picture(shown, picture));
}

}  // namespace

void add_preview_command(CLI::App& program, int& /*status*/) {
  CLI::App* preview = program.add_subcommand(
      "preview", "Write an 8-bit PNG of one or more grids side by side, for people to look at");
  auto options = std::make_shared<PreviewCommandOptions>();
  preview->add_option("OUT", options->output, "The PNG picture to write")->required();
  preview->add_option("IN", options->inputs, "The grid files to show, up to 4 to a row")
      ->required();
  add_decimal_option(*preview, "--range", options->range,
                     "Stretch LO .. HI over black to white (by default the lowest to the "
                     "highest sample of all the grids)")
      ->expected(2)
      ->option_text("LO HI");
  preview->add_option("--colormap", options->picture.colormap, "Colours from low to high")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, Colormap>{{"grey", Colormap::grey}, {"viridis", Colormap::viridis}},
          CLI::ignore_case))
      ->option_text("grey|viridis (default grey)");
  preview
      ->add_option("--scale", options->picture.shrink,
                   "Size of each grid's picture: 1, 0.5 or 0.25 (every second or fourth cell)")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, std::int32_t>{{"1", 1}, {"0.5", 2}, {"0.25", 4}}))
      ->option_text("1|0.5|0.25 (default 1)");
  add_format_options(*preview, options->formats, false);
  preview->callback([options] { make_preview(*options); });
}

}  // namespace gridkit

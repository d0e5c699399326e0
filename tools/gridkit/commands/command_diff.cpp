#include <cstdio>
#include <memory>
#include <string>

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/core/grid_diff.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

namespace {

constexpr std::size_t CELLS_LISTED = 10;

struct DiffOptions {
  std::string first;
  std::string second;
  std::string picture;
  FormatOptions formats;
};

void print_difference(const GridDifference& difference) {
  if (difference.differing_cells == 0) {
    std::printf("the grids are equal\n");
    return;
  }
  const DifferingCell& largest = difference.largest_at;
  const bool one = difference.differing_cells == 1;
  std::printf("%lld %s; the largest difference is %d, at column %d, row %d (%d, %d)\n",
              static_cast<long long>(difference.differing_cells),
              one ? "cell differs" : "cells differ", difference.largest, largest.column,
              largest.row, largest.first, largest.second);
  std::printf("first differing cells (column, row: A, B):\n");
  for (const DifferingCell& cell : difference.first_cells) {
    std::printf("  %d, %d: %d, %d\n", cell.column, cell.row, cell.first, cell.second);
  }
}

// cmp's exit codes: 0 equal, 1 different (2, trouble, is thrown).
int compare(const DiffOptions& options) {
  const auto first = load_grid(options.first, options.formats.of_input(options.first));
  const auto second = load_grid(options.second, options.formats.of_input(options.second));
  const GridDifference difference = compare_grids(*first, *second, CELLS_LISTED);
  if (!options.picture.empty()) {
    save_picture(options.picture, difference_picture(*first, *second, difference.largest));
  }
  print_difference(difference);
  return difference.differing_cells == 0 ? 0 : 1;
}

}  // namespace

void add_diff_command(CLI::App& program, int& status) {
  CLI::App* diff = program.add_subcommand(
      "diff", "Compare two grids: exit 0 when equal, 1 when they differ, 2 on trouble");
  auto options = std::make_shared<DiffOptions>();
  diff->add_option("A", options->first, "The first grid file")->required();
  diff->add_option("B", options->second, "The second grid file")->required();
  diff->add_option("--picture", options->picture,
                   "Also write a PNG map of the differences: black where equal, white at the "
                   "largest")
      ->option_text("OUT.png");
  add_format_options(*diff, options->formats, false);
  diff->callback([options, &status] { status = compare(*options); });
}

}  // namespace gridkit

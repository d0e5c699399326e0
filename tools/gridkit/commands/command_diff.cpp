/*
 * Loads one band from each of two files, compares them cell by cell and prints a report, after
 * writing an optional picture of the differences. The exit code carries the result too.
 */
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/standard_output.h"
#include "tools/gridkit/core/grid_diff.h"

namespace gridkit {

namespace {

// How many differing cells compare_grids is asked to list in full; the report still counts every
// one.
constexpr std::size_t CELLS_LISTED = 10;

std::string difference_report(const GridDifference& difference) {
  if (difference.differing_cells == 0) return "the grids are equal\n";
  const DifferingCell& largest = difference.largest_at;
  const bool one = difference.differing_cells == 1;
  // The cast matches %lld, since a printf-style format cannot convert its arguments.
  std::string report = formatted(
      "%lld %s; the largest difference is %s, at column %d, row %d (%s, %s)\n",
      static_cast<long long>(difference.differing_cells), one ? "cell differs" : "cells differ",
      number_text(difference.largest).c_str(), largest.column, largest.row,
      number_text(largest.first).c_str(), number_text(largest.second).c_str());
  report += "first differing cells (column, row: A, B):\n";
  for (const DifferingCell& cell : difference.first_cells) {
    report += formatted("  %d, %d: %s, %s\n", cell.column, cell.row,
                        number_text(cell.first).c_str(), number_text(cell.second).c_str());
  }
  return report;
}

}  // namespace

int run_command(const DiffOptions& options) {
  // A bad picture name is refused before either grid is loaded.
  if (!options.picture.empty()) check_picture_name(options.picture);
  const SizedGrid first = load_one_band(options.first, options.formats.of_input(),
                                        options.formats.raw, options.formats.band)
                              .bands.taken(0);
  const SizedGrid second = load_one_band(options.second, options.formats.of_input(),
                                         options.formats.raw, options.formats.band)
                               .bands.taken(0);
  const GridDifference difference = compare_grids(first, second, CELLS_LISTED, options.tolerance);
  if (!options.picture.empty()) {
    // The picture is scaled by the largest difference, so it has to follow the comparison.
    save_picture(options.picture, difference_picture(first, second, difference.largest));
  }
  print(difference_report(difference));
  // Follows the convention of diff: 0 for equal, 1 for different. Cells within the tolerance count
  // as equal here, and failures leave as exceptions instead.
  return difference.differing_cells == 0 ? 0 : 1;
}

}  // namespace gridkit

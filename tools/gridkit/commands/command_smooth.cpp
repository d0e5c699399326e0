/*
 * Smooths one grid file into another, in rows where smoothed_in_rows takes the job and otherwise
 * with the whole grid in memory. The whole route loads the file, checks that the output can hold
 * it, runs the passes on each band and saves. run_command adds only the choice of progress
 * display.
 */
#include "tools/gridkit/commands/command_smooth.h"

#include <utility>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/streamed_files.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/resource_failure.h"

namespace gridkit {

void smooth_grid_file(const SmoothOptions& options, Progress progress,
                      OutputsSyncedTogether* together) {
  const GridFormat format = output_format(options.output, options.formats.of_output());
  // True means the job is done, output included, so the whole read below is skipped.
  if (smoothed_in_rows(options, format, progress)) return;
  GridFile file = load_grid(options.input, options.formats.of_input(), options.formats.raw,
                            options.formats.band);
  // Asks with the layout that save_grid works out again below: file.tiff_layout does not change in
  // between.
  check_output_holds(options.output, format, file.bands.size(), file.bands.type(),
                     file.bands.count(),
                     output_tiff_layout(options.output, format, options.formats, file.tiff_layout));
  const gridsmooth::PassOptions how{options.edges,
                                    chosen_nodata(file, options.nodata, options.input)};
  // Every band alike, one after another, each a grid of its own for the passes.
  on_file(shown_name(options.input, STANDARD_INPUT), "cannot smooth", [&] {
    file.bands.change_each([&](SizedGrid band) {
      return smoothed(std::move(band), options.passes, how, options.threads, progress);
    });
  });
  // Stays after chosen_nodata, which needs file.geo as it was read.
  mark_smoothed(file.geo, options.nodata);
  save_grid(options.output, format, std::move(file), options.formats, together);
}

int run_command(const SmoothOptions& options) {
  smooth_grid_file(options, options.quiet ? Progress::hidden : Progress::shown_on_a_terminal);
  return 0;
}

}  // namespace gridkit

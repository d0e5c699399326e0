#include <optional>
#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/rows_of_file.h"
#include "tools/gridkit/files/named_descriptor.h"

namespace gridkit {

namespace {

// What a preview holds of its inputs while it draws: the rows of those read in bands, the
// whole grids of the others.
struct PreviewInputs {
  std::vector<RowsOfFile> in_rows;
  std::vector<GridFile> whole;
};

// A grid of one band read in rows, from the top each time the picture asks.
ShownGrid shown_in_rows(RowsOfFile& rows, const PreviewCommandOptions& options,
                        const std::string& path) {
  const GridHeader& header = rows.source->header();
  return {header.size, header.type, chosen_nodata(header.type, header.geo, options.nodata, path),
          ground_spacing(header.geo, header.size),
          [&rows](const std::function<void(const SizedGrid&)>& take) {
            reading_rows(rows.shown, [&] {
              RowSource& source = *rows.source;
              source.go_to_row(0);
              for (std::int32_t top = 0; top < source.header().size.height; top += rows.band_rows) {
                take(source.next_rows(rows.band_rows));
              }
              source.finish();
            });
          }};
}

}  // namespace

int run_command(const PreviewCommandOptions& options) {
  check_picture_name(options.output);
  PreviewInputs inputs;
  // Every input in place first, so that the shown grids' references hold.
  inputs.in_rows.reserve(options.inputs.size());
  inputs.whole.reserve(options.inputs.size());
  std::vector<ShownGrid> shown;
  for (const std::string& input : options.inputs) {
    std::optional<RowsOfFile> rows = rows_of_file(input, options.formats, options.memory);
    if (rows && rows->source->header().bands == 1 && !options.formats.band) {
      inputs.in_rows.push_back(std::move(*rows));
      shown.push_back(shown_in_rows(inputs.in_rows.back(), options, input));
      continue;
    }
    rows.reset();
    const GridFile& file = inputs.whole.emplace_back(load_one_band(
        input, options.formats.of_input(), options.formats.raw, options.formats.band));
    shown.push_back(shown_whole(file.bands.first(), chosen_nodata(file, options.nodata, input),
                                ground_spacing(file.geo, file.bands.size())));
  }
  save_picture(options.output, preview_picture(shown, options.picture));
  return 0;
}

}  // namespace gridkit

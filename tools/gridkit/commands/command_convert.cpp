/*
 * Runs `convert` in one of two ways: row by row through converted_in_rows, or by loading the whole
 * grid, changing its bands' type and saving it.
 */
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/streamed_files.h"
#include "tools/gridkit/grid/sample_conversion.h"

namespace gridkit {

int run_command(const ConvertOptions& options) {
  // The output's format is settled first: an output gridkit cannot write leaves the input unread.
  const GridFormat format = output_format(options.output, options.formats.of_output());
  // True means the conversion is already done, output included, so nothing is loaded below.
  if (converted_in_rows(options, format,
                        options.quiet ? Progress::hidden : Progress::shown_on_a_terminal)) {
    return 0;
  }
  GridFile file = load_grid(options.input, options.formats.of_input(), options.formats.raw,
                            options.formats.band);
  // Checked with the type the output will have, before any band is converted, so a refusal costs
  // no conversion.
  check_output_holds(options.output, format, file.bands.size(),
                     options.type.value_or(file.bands.type()), file.bands.count(),
                     output_tiff_layout(options.output, format, options.formats, file.tiff_layout));
  if (options.type) {
    try {
      file.bands.change_each(
          [&](const SizedGrid& band) { return converted_to(band, *options.type); });
    } catch (const FormatRefusal& refusal) {
      // The refusal is thrown again as a Failure with the input's name in front.
      throw Failure(options.input + ": " + refusal.what());
    }
  }
  save_grid(options.output, format, std::move(file), options.formats);
  return 0;
}

}  // namespace gridkit

#include "tools/gridkit/commands/grid_files.h"

#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/output_file.h"
#include "tools/gridkit/files/resource_failure.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

GridFile load_grid(const std::string& path, std::optional<GridFormat> named, const RawShape& raw) {
  return on_file(shown_name(path, STANDARD_INPUT), "cannot read", [&] {
    const InputFile input = read_input(path);
    try {
      return read_grid_file(input.name, input.bytes, named, raw);
    } catch (const FormatRefusal& refusal) {
      throw Failure(input.shown + ": " + refusal.what());
    }
  });
}

void save_grid(const std::string& path, GridFormat format, const GridFile& file,
               RawLayout raw_layout, OutputsNamedTogether* together) {
  on_file(shown_name(path, STANDARD_OUTPUT), "cannot write", [&] {
    write_output(path, write_grid(format, file, raw_layout), OverAnInput::allowed, together);
  });
}

void save_picture(const std::string& path, const PngImage& picture) {
  on_file(shown_name(path, STANDARD_OUTPUT), "cannot write",
          [&] { write_output(path, encode_png(picture), OverAnInput::refused); });
}

}  // namespace gridkit

/*
 * Joins whole-file reading and writing to the grid formats: bytes are decoded into a grid, and a
 * grid or picture is encoded in full before it is written.
 */
#include "tools/gridkit/files/grid_files.h"

#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/output_file.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

std::unique_ptr<Grid> load_grid(const std::string& path, std::optional<GridFormat> named) {
  const InputFile input = read_input(path);
  try {
    return read_grid_file(input.name, input.bytes, named);
  } catch (const FormatRefusal& refusal) {
    // Only a format refusal gets the input's name put in front here.
    throw Failure(input.shown + ": " + refusal.what());
  }
}

void save_grid(const std::string& path, GridFormat format, const Grid& grid) {
  write_output(path, write_grid(format, grid), OverAnInput::allowed);
}

void convert_grid_file(const std::string& input, std::optional<GridFormat> input_format,
                       const std::string& output, GridFormat output_format) {
  // The input is loaded before the output is touched, so a refused input changes nothing.
  save_grid(output, output_format, *load_grid(input, input_format));
}

void save_picture(const std::string& path, const PngImage& picture) {
  write_output(path, encode_png(picture), OverAnInput::refused);
}

}  // namespace gridkit

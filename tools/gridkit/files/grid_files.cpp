#include "tools/gridkit/files/grid_files.h"

#include "tools/gridkit/files/file_io.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

std::unique_ptr<Grid> load_grid(const std::string& path, std::optional<GridFormat> named) {
  const Bytes bytes = read_file(path);
  try {
    return read_grid_file(path, bytes, named);
  } catch (const FormatRefusal& refusal) {
    throw Failure(path + ": " + refusal.what());
  }
}

void save_grid(const std::string& path, GridFormat format, const Grid& grid) {
  write_file(path, write_grid(format, grid));
}

void convert_grid_file(const std::string& input, std::optional<GridFormat> input_format,
                       const std::string& output, GridFormat output_format) {
  save_grid(output, output_format, *load_grid(input, input_format));
}

void save_picture(const std::string& path, const PngImage& picture) {
  write_file(path, encode_png(picture));
}

}  // namespace gridkit

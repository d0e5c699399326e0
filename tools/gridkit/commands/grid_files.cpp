#include "tools/gridkit/commands/grid_files.h"

#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/output_file.h"
#include "tools/gridkit/files/resource_failure.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

std::string_view extension_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

GridFile load_grid(const std::string& path, std::optional<GridFormat> named, const RawShape& raw) {
  return on_file(shown_name(path, STANDARD_INPUT), "cannot read", [&] {
    const InputFile input = read_input(path);
    return named_in_refusal(input.shown, [&] {
      return read_grid_file(extension_of(input.name), input.bytes, named, raw);
    });
  });
}

void save_grid(const std::string& path, GridFormat format, const GridFile& file,
               RawLayout raw_layout, OutputsSyncedTogether* together) {
  on_file(shown_name(path, STANDARD_OUTPUT), "cannot write", [&] {
    write_output(path, named_in_refusal(path, [&] { return write_grid(format, file, raw_layout); }),
                 OverAnInput::allowed, together);
  });
}

void save_picture(const std::string& path, const PngImage& picture) {
  on_file(shown_name(path, STANDARD_OUTPUT), "cannot write",
          [&] { write_output(path, encode_png(picture), OverAnInput::refused); });
}

std::optional<double> chosen_nodata(SampleType type, const GeoTiffTags& geo,
                                    std::optional<double> given, const std::string& path) {
  if (given && !holds_nodata(type, *given)) {
    const SampleTypeRow& row = sample_type_row(type);
    throw Failure(shown_name(path, STANDARD_INPUT) + ": cannot take --nodata " +
                  number_text(*given) + ": its samples run from " + number_text(row.lowest) +
                  " to " + number_text(row.highest));
  }
  return nodata_of(type, geo, given);
}

std::optional<double> chosen_nodata(const GridFile& file, std::optional<double> given,
                                    const std::string& path) {
  return chosen_nodata(file.grid.type(), file.geo, given, path);
}

GridFormat output_format(const std::string& path, std::optional<GridFormat> named) {
  return named_in_refusal(path,
                          [&] { return output_format_of_extension(extension_of(path), named); });
}

void check_picture_name(const std::string& path) {
  named_in_refusal(path, [&] { check_picture_extension(extension_of(path)); });
}

}  // namespace gridkit

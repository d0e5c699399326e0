/*
 * Reads grids from named files and writes grids and pictures to them, putting the file's name in
 * front of what the formats refuse. load_grid goes through read_grid_input, which looks at the
 * first bytes and then either reads raw samples straight into a grid or gathers the file's bytes
 * for decoding; one band may be taken from the result. save_grid settles the TIFF layout first,
 * then writes the grid's bytes as they are held or, failing that, encoded.
 */
#include "tools/gridkit/commands/grid_files.h"

#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/output_file.h"
#include "tools/gridkit/files/resource_failure.h"
#include "tools/gridkit/formats/format_detection.h"
#include "tools/gridkit/formats/format_table.h"

namespace gridkit {

// A layout of TIFF asked of another format would be dropped without a word.
TiffLayout output_tiff_layout(const std::string& path, GridFormat format,
                              const FormatChoice& formats, const std::optional<TiffLayout>& input) {
  const TiffChoice& choice = formats.tiff;
  const bool given = choice.organisation || choice.tile || choice.compression || choice.bigtiff;
  // With none of these options given, any format passes, so callers need not test for TIFF before
  // asking.
  if (given && format != GridFormat::tiff) {
    throw Failure(path + ": --tiff, --tile, --compress and --bigtiff lay out a TIFF output, and " +
                  std::string(format_row(format).name) + " is not one");
  }
  return chosen_tiff_layout(choice, input);
}

namespace {

// A file read as raw holds its grid and no more: a stream that delivers more is stopped there.
// Its samples are read straight into the grid's own block, in the machine's order only then.
GridFile read_raw_grid(int fd, ByteView first, const RawShape& raw, const std::string& shown) {
  const InputBound bound{raw_grid_bytes(raw.size, raw.layout),
                         "; " + raw_grid_bytes_told(raw.size, raw.layout)};
  std::optional<SizedGrid> grid;
  // The grid is made only when read_rest_into asks for the block to fill, and its cells start
  // unset.
  const std::size_t held = read_rest_into(
      fd, first, bound,
      [&] { return grid.emplace(raw.size, raw.layout.type, Uncleared{}).bytes(); }, shown);
  // A short file leaves cells that were never written, so the length is settled before any sample
  // is touched.
  if (held != bound.most) refuse_raw_length(held, raw.size, raw.layout);
  match_byte_order(*grid, raw.layout.order);
  return {std::move(*grid)};
}

GridFile read_grid_input(int fd, std::string_view extension, std::optional<GridFormat> named,
                         const RawShape& raw, const std::string& shown) {
  Bytes first(SIGNATURE_BYTES);
  // A file may be shorter than SIGNATURE_BYTES; without this cut, the unfilled end of the buffer
  // would pass for its content.
  first.resize(read_some(fd, first, shown));
  // Bytes taken from a pipe cannot be read again, so both routes are handed `first` along with the
  // descriptor.
  if (is_read_as_raw(extension, first, named)) return read_raw_grid(fd, first, raw, shown);
  const Bytes bytes = read_rest(fd, first, any_grid_file().bound(first), shown);
  return read_grid_file(extension, bytes, named, raw);
}

}  // namespace

// Cutting at the last slash first keeps a folder's dot out of it: "a.b/grid" gives nothing, while
// "a.b/.grid.tif" gives "tif". A name that ends in a dot gives empty text too. The result is a
// view into `path` and must not outlive it.
std::string_view extension_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

GridFile load_grid(const std::string& path, std::optional<GridFormat> named, const RawShape& raw,
                   std::optional<std::int32_t> band) {
  const std::string shown = shown_name(path, STANDARD_INPUT);
  return on_file(shown, "cannot read", [&] {
    std::optional<GridFile> file;
    read_input_with(path, [&](int fd, const std::string& input_shown) {
      file = named_in_refusal(input_shown, [&] {
        return read_grid_input(fd, extension_of(path), named, raw, input_shown);
      });
    });
    // This runs after the read callback has returned, outside its named_in_refusal, so a refused
    // band number needs a wrapper of its own.
    if (band) return named_in_refusal(shown, [&] { return band_of(std::move(*file), *band); });
    return std::move(*file);
  });
}

GridFile load_one_band(const std::string& path, std::optional<GridFormat> named,
                       const RawShape& raw, std::optional<std::int32_t> band) {
  GridFile file = load_grid(path, named, raw, band);
  // A named band has already been cut out by load_grid: of three bands, --band 2 leaves a count of
  // 1 and passes, while no --band leaves 3 and is refused.
  if (file.bands.count() > 1) {
    throw Failure(shown_name(path, STANDARD_INPUT) + ": has " + std::to_string(file.bands.count()) +
                  " bands; take one with --band N");
  }
  return file;
}

void check_output_holds(const std::string& path, GridFormat format, GridSize size, SampleType type,
                        std::size_t bands, const std::optional<TiffLayout>& layout) {
  named_in_refusal(path, [&] { check_grid_fits(format, size, type, bands, is_tiled(layout)); });
}

void save_grid(const std::string& path, GridFormat format, GridFile file,
               const FormatChoice& formats, OutputsSyncedTogether* together) {
  // Replaces the input's layout before `file` is handed to the writers below.
  file.tiff_layout = output_tiff_layout(path, format, formats, file.tiff_layout);
  const RawLayout layout = formats.layout_of_output();
  on_file(shown_name(path, STANDARD_OUTPUT), "cannot write", [&] {
    // A value here is a view, not a copy, so what it points to must last until write_output
    // returns; `file`, a by-value parameter, lives that long.
    const std::optional<ByteView> as_held =
        named_in_refusal(path, [&] { return grid_as_its_file(format, file, layout); });
    if (as_held) return write_output(path, *as_held, OverAnInput::allowed, together);
    // The encoding is complete before write_output is entered, so a grid refused here has not
    // begun to be written.
    write_output(path, named_in_refusal(path, [&] { return write_grid(format, file, layout); }),
                 OverAnInput::allowed, together);
  });
}

void save_picture(const std::string& path, const PngImage& picture) {
  // Passes OverAnInput::refused where save_grid passes allowed: a grid may replace the file it
  // came from, a picture may not.
  on_file(shown_name(path, STANDARD_OUTPUT), "cannot write",
          [&] { write_output(path, encode_png(picture), OverAnInput::refused); });
}

std::optional<double> chosen_nodata(SampleType type, const GeoTiffTags& geo,
                                    std::optional<double> given, const std::string& path) {
  // Only a value given by the caller is tested here; without one, the choice is left to nodata_of.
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
  return chosen_nodata(file.bands.type(), file.geo, given, path);
}

GridFormat output_format(const std::string& path, std::optional<GridFormat> named) {
  return named_in_refusal(path,
                          [&] { return output_format_of_extension(extension_of(path), named); });
}

void check_picture_name(const std::string& path) {
  named_in_refusal(path, [&] { check_picture_extension(extension_of(path)); });
}

}  // namespace gridkit

// Grids and pictures as named files: the one place where a file's name meets its format (by the
// name's extension), and the format's bytes go through the file layer, with the file's name in
// every message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/files/outputs_synced_together.h"
#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/png_codec.h"

namespace gridkit {

// `check()`, a FormatRefusal it throws turned into a Failure naming the file `shown`.
template <typename Check>
auto named_in_refusal(const std::string& shown, Check check) {
  try {
    return check();
  } catch (const FormatRefusal& refusal) {
    throw Failure(shown + ": " + refusal.what());
  }
}

// The text after the last dot of the file's name; empty for a name without one (a leading dot
// only hides a file).
std::string_view extension_of(std::string_view path);

// `named`: the format named on the command line; without it the name and the bytes tell. A raw
// file has the shape `raw` gives it. `band` (from 1): the one band taken; without it, every band.
GridFile load_grid(const std::string& path, std::optional<GridFormat> named, const RawShape& raw,
                   std::optional<std::int32_t> band = std::nullopt);
// As load_grid, for a command that reads one band: a file of several is refused unless `band`
// names one.
GridFile load_one_band(const std::string& path, std::optional<GridFormat> named,
                       const RawShape& raw, std::optional<std::int32_t> band);
// Refuses, naming the output, a grid its format cannot hold (check_grid_fits): asked before any
// work is done for the grid, so that nothing is made or smoothed to be thrown away.
// `layout`: the TIFF layout the grid is written in (none: the default, in strips).
void check_output_holds(const std::string& path, GridFormat format, GridSize size, SampleType type,
                        std::size_t bands = 1, const std::optional<TiffLayout>& layout = {});
// `formats`: the layout of a raw output, and of a TIFF one over the input TIFF's own (a TIFF
// layout asked of another format is refused). `together`: see write_output.
void save_grid(const std::string& path, GridFormat format, GridFile file,
               const FormatChoice& formats, OutputsSyncedTogether* together = nullptr);

// The layout of an output in `format`: for TIFF, the command line's over the input TIFF's own;
// a TIFF layout asked of another format is refused.
TiffLayout output_tiff_layout(const std::string& path, GridFormat format,
                              const FormatChoice& formats, const std::optional<TiffLayout>& input);

void save_picture(const std::string& path, const PngImage& picture);

// The nodata value of the grid read from `path` (see nodata_of); a `given` one its samples cannot
// hold is refused, naming the file: it would mark no cell.
std::optional<double> chosen_nodata(const GridFile& file, std::optional<double> given,
                                    const std::string& path);
std::optional<double> chosen_nodata(SampleType type, const GeoTiffTags& geo,
                                    std::optional<double> given, const std::string& path);

// The format an output of this name is written in (`named`: the format the command line names),
// refusing a name whose extension is neither a format gridkit writes nor raw's.
GridFormat output_format(const std::string& path, std::optional<GridFormat> named);
// A picture is always a PNG: a name with another format's extension is refused.
void check_picture_name(const std::string& path);

}  // namespace gridkit

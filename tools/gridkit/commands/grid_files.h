// Grids and pictures as named files: the format's bytes through the file layer, with the file's
// name in every message.
#pragma once

#include <optional>
#include <string>

#include "tools/gridkit/files/outputs_named_together.h"
#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/png_codec.h"

namespace gridkit {

// `named`: the format named on the command line; without it the name and the bytes tell. A raw
// file has the shape `raw` gives it.
GridFile load_grid(const std::string& path, std::optional<GridFormat> named, const RawShape& raw);
// `raw_layout`: the layout of a raw output. `together`: see write_output.
void save_grid(const std::string& path, GridFormat format, const GridFile& file,
               RawLayout raw_layout, OutputsNamedTogether* together = nullptr);

void save_picture(const std::string& path, const PngImage& picture);

}  // namespace gridkit

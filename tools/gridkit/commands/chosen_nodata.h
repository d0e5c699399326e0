// The value that marks a grid's cells without data, as a command takes it: --nodata, which the
// grid's samples must be able to hold, else a GeoTIFF's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/gridkit/formats/grid_file.h"

namespace gridkit {

// A `given` value the samples of the file `shown` cannot hold is refused: it would mark no cell,
// yet be written into a GeoTIFF output's GDAL_NODATA.
std::optional<std::int32_t> chosen_nodata(const GridFile& file, std::optional<std::int32_t> given,
                                          const std::string& shown);

}  // namespace gridkit

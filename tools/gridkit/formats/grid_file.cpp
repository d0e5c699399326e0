#include "tools/gridkit/formats/grid_file.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace gridkit {

namespace {

// As GDAL spells a nodata value: "nan", a whole number without a point, any other in full.
std::string number_text(double value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text,
                std::trunc(value) == value && std::abs(value) < 1e15 ? "%.0f" : "%.17g", value);
  return text;
}

}  // namespace

std::optional<double> nodata_of(const GridFile& file, std::optional<double> given) {
  if (given) return given;
  if (const std::optional<double> tagged = nodata_sample(file.geo, file.grid.type())) return tagged;
  if (!sample_type_row(file.grid.type()).is_integer)
    return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

void record_nodata(GridFile& file, std::optional<double> given) {
  if (!given) return;
  GeoTiffTags written;
  written.nodata = number_text(*given);
  if (nodata_sample(written, file.grid.type())) file.geo.nodata = written.nodata;
}

}  // namespace gridkit

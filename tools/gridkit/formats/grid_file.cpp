#include "tools/gridkit/formats/grid_file.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace gridkit {

std::optional<double> nodata_of(SampleType type, const GeoTiffTags& geo,
                                std::optional<double> given) {
  if (given) return given;
  if (const std::optional<double> tagged = nodata_sample(geo, type)) return tagged;
  if (!sample_type_row(type).is_integer) return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

std::optional<double> nodata_of(const GridFile& file, std::optional<double> given) {
  return nodata_of(file.grid.type(), file.geo, given);
}

bool holds_nodata(SampleType type, double value) {
  return type_holds(sample_type_row(type), value);
}

void record_nodata(GridFile& file, std::optional<double> given) {
  if (given) file.geo.nodata = number_text(*given);
}

}  // namespace gridkit

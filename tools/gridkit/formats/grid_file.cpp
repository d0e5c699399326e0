/*
 * Picks one band out of a grid file and settles which value marks its empty cells, keeping the
 * tags in step with the samples.
 */
#include "tools/gridkit/formats/grid_file.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace gridkit {

// Takes the file by value, so a caller can move it in and the chosen band is moved on.
GridFile band_of(GridFile file, std::int32_t band) {
  const std::size_t count = file.bands.count();
  if (band < 1 || std::size_t(band) > count) {
    throw FormatRefusal("has " +
                        std::string(count == 1 ? "one band" : std::to_string(count) + " bands") +
                        ": no band " + std::to_string(band));
  }
  // One band alone is grey data, whatever it was among the others.
  file.geo.rgb = false;
  // These entries go by position among the bands, which a lone band no longer has.
  file.geo.extra_samples.clear();
  file.geo.metadata = items_of_band(file.geo.metadata, static_cast<std::uint32_t>(band - 1));
  return {std::move(file.bands).taken(std::size_t(band) - 1), std::move(file.geo),
          file.tiff_layout};
}

std::optional<double> nodata_of(SampleType type, const GeoTiffTags& geo,
                                std::optional<double> given) {
  if (given) return given;
  // A tag the type cannot hold counts as absent, so a float grid falls on to NaN and an integer
  // grid to none.
  if (const std::optional<double> tagged = nodata_sample(geo, type)) return tagged;
  if (!sample_type_row(type).is_integer) return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

std::optional<double> nodata_of(const GridFile& file, std::optional<double> given) {
  return nodata_of(file.bands.type(), file.geo, given);
}

bool holds_nodata(SampleType type, double value) {
  return type_holds(sample_type_row(type), value);
}

void mark_smoothed(GeoTiffTags& geo, std::optional<double> given) {
  // Without a given value the tag stays as it was read.
  if (given) geo.nodata = number_text(*given);
  geo.metadata = without_statistics(geo.metadata);
}

}  // namespace gridkit

/*
 * Reads the nodata tag's decimal text as a number and keeps it only if the sample type can hold
 * it.
 */
#include "tools/gridkit/formats/geotiff_tags.h"

#include "tools/gridkit/grid/sample_types.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace gridkit {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<double> nodata_sample(const GeoTiffTags& tags, gridsmooth::SampleType type) {
  if (!tags.nodata) return std::nullopt;
  const std::string_view text = trimmed(*tags.nodata);
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be one number: " -9999 " passes, while "12abc", a blank tag or a
  // number beyond double's range gives none.
  if (text.empty() || error != std::errc() || stop != text.data() + text.size()) {
    return std::nullopt;
  }
  if (!type_holds(sample_type_row(type), value)) return std::nullopt;
  return value;
}

}  // namespace gridkit

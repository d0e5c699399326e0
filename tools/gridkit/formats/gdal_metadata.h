// GDAL's metadata of a raster and of each of its bands (unit, scale, offset, description and
// any other items), as a GeoTIFF's GDAL_METADATA tag holds them: an XML list of items. gridkit
// reads only their names and bands, and writes every item back as it was written, its text
// escaped as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gridkit {

struct MetadataItem {
  // Every attribute as written (name, domain, role, sample), in its order.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;

  // The band (from 0) the item is of, from its sample attribute; none for the whole raster.
  std::optional<std::uint32_t> band() const;
  std::string name() const;

  bool operator==(const MetadataItem&) const = default;
};

// The items of the tag's text; none when the text is not such a list (GDAL ignores it then too).
std::vector<MetadataItem> parse_gdal_metadata(std::string_view text);
// The tag's text of the items; empty for none.
std::string gdal_metadata_text(const std::vector<MetadataItem>& items);

// The items of the whole raster and those of band `band` (from 0), which become band 0's: the
// metadata of that band written alone.
std::vector<MetadataItem> items_of_band(const std::vector<MetadataItem>& items, std::uint32_t band);

// The items without GDAL's statistics of a band's samples (STATISTICS_MINIMUM, _MEAN and the
// like), which smoothing leaves untrue.
std::vector<MetadataItem> without_statistics(const std::vector<MetadataItem>& items);

}  // namespace gridkit

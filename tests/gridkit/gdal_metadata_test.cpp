// GDAL's metadata items: read by name and band, written back as they were, a band's taken
// alone, and the statistics that smoothing leaves untrue dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/gridkit/formats/gdal_metadata.h"

namespace gridkit::testing {
namespace {

// As GDAL writes it: the raster's items, then each band's, text escaped (twice over, as GDAL
// escapes a description).
constexpr std::string_view GDAL_WRITTEN = R"(<GDALMetadata>
  <Item name="CUSTOM">hello &amp; more</Item>
  <Item name="X" domain="OTHER">y</Item>
  <Item name="STATISTICS_MEAN" sample="0">9.5</Item>
  <Item name="OFFSET" sample="0" role="offset">10</Item>
  <Item name="UNITTYPE" sample="1" role="unittype">ft</Item>
  <Item name="DESCRIPTION" sample="1" role="description">a &amp;lt;b&amp;gt;</Item>
  <Item name="SCALE" sample="2" role="scale">1.5</Item>
</GDALMetadata>
)";

// Shows each item as its name, with "@" and the band after it where it has one: "CUSTOM" for the
// raster's, "OFFSET@0" for a band's. Order counts in the comparisons; text, role and domain are
// not seen here.
std::vector<std::string> names_and_bands(const std::vector<MetadataItem>& items) {
  std::vector<std::string> seen;
  for (const MetadataItem& item : items) {
    seen.push_back(item.name() + (item.band() ? "@" + std::to_string(*item.band()) : ""));
  }
  return seen;
}

TEST(GdalMetadata, ItemsComeBackAsGdalWroteThem) {
  const std::vector<MetadataItem> items = parse_gdal_metadata(GDAL_WRITTEN);
  EXPECT_EQ(names_and_bands(items),
            (std::vector<std::string>{"CUSTOM", "X", "STATISTICS_MEAN@0", "OFFSET@0", "UNITTYPE@1",
                                      "DESCRIPTION@1", "SCALE@2"}));
  // The whole text is compared, so the order of attributes, the indents and the last newline must
  // survive too.
  EXPECT_EQ(gdal_metadata_text(items), GDAL_WRITTEN);
  // Item 5 is the description. Its text stays escaped as it stood in the file, which lets it be
  // written back unchanged.
  EXPECT_EQ(items[5].text, "a &amp;lt;b&amp;gt;");
}

TEST(GdalMetadata, ABandAloneKeepsItsOwnItemsAsBandZeroAndTheRastersItems) {
  const std::vector<MetadataItem> items = parse_gdal_metadata(GDAL_WRITTEN);
  // Band 1's items are renumbered to 0, since the band alone is the first of its file. The items
  // of the old band 0 must go, or they would pass for its own.
  EXPECT_EQ(names_and_bands(items_of_band(items, 1)),
            (std::vector<std::string>{"CUSTOM", "X", "UNITTYPE@0", "DESCRIPTION@0"}));
  // No item names band 3, so the raster's two are left.
  EXPECT_EQ(names_and_bands(items_of_band(items, 3)), (std::vector<std::string>{"CUSTOM", "X"}));
  // OFFSET stays although it shares band 0 with the dropped mean: the name decides, not the band.
  EXPECT_EQ(names_and_bands(without_statistics(items)),
            (std::vector<std::string>{"CUSTOM", "X", "OFFSET@0", "UNITTYPE@1", "DESCRIPTION@1",
                                      "SCALE@2"}));
}

TEST(GdalMetadata, TextThatIsNoListOfItemsGivesNone) {
  // Each text has one flaw, such as an unclosed element, an unquoted attribute or words after the
  // end. Items before the flaw are not returned either.
  for (const std::string_view text :
       {"", "hello", "<GDALMetadata>", "<GDALMetadata><Item name=\"a\">x</GDALMetadata>",
        "<GDALMetadata><Item name=a>x</Item></GDALMetadata>",
        "<GDALMetadata><Item name=\"a\"><b/></Item></GDALMetadata>",
        "<GDALMetadata><Other/></GDALMetadata>", "<GDALMetadata></GDALMetadata> trailing"}) {
    EXPECT_TRUE(parse_gdal_metadata(text).empty()) << text;
  }
  // Odd but well-formed spellings are read: spaces before ">" and around "=", an item closed in
  // its own tag, and single quotes, which let the name hold a double quote.
  EXPECT_EQ(names_and_bands(parse_gdal_metadata(
                "<GDALMetadata ><Item name='q\"' sample = \"4\"/></GDALMetadata>")),
            (std::vector<std::string>{"q\"@4"}));
}

}  // namespace
}  // namespace gridkit::testing

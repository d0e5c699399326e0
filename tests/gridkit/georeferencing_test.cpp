// A GeoTIFF's place on the earth as its tags give it: the geotransform GDAL makes of them and
// the coordinate system the GeoKeys name, from whole, odd and broken key directories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/gridkit/formats/georeferencing.h"

namespace gridkit {
namespace {

// A key directory of these keys (id, location, count, value), in version 1.1.0.
std::vector<std::uint16_t> key_directory(const std::vector<std::array<std::uint16_t, 4>>& keys) {
  // The header's fourth word is the number of keys, four words each. The broken case below
  // overwrites it.
  std::vector<std::uint16_t> directory = {1, 1, 0, static_cast<std::uint16_t>(keys.size())};
  for (const auto& key : keys) directory.insert(directory.end(), key.begin(), key.end());
  return directory;
}

// Ties the raster's corner to 500000, 4600000 with cells 30 wide and 10 high. The sizes differ so
// that a mix-up of the axes shows. The scale is positive, yet the expected geotransform has -10,
// as rows run south.
GeoTiffTags north_up(std::vector<std::uint16_t> keys) {
  GeoTiffTags tags;
  tags.tie_points = {0, 0, 0, 500000, 4600000, 0};
  tags.pixel_scale = {30, 10, 0};
  tags.geo_keys = std::move(keys);
  return tags;
}

TEST(Geotransform, IsGdalsOfATiePointOrTheMatrixHalfACellOutForPixelIsPoint) {
  GeoTiffTags inner_tie = north_up({});
  // The tie is at column 2, row 3: 500060 - 2 * 30 = 500000 and 4599970 + 3 * 10 = 4600000, the
  // same origin as a tie at the corner.
  inner_tie.tie_points = {2, 3, 0, 500060, 4599970, 0};
  GeoTiffTags matrix;
  // Four rows of four: x = 30 * column + 4 * row + 500000 and y = 5 * column - 10 * row + 4600000.
  // The expected geotransform has the same numbers with each offset put first.
  matrix.transformation = {30, 4, 0, 500000, 5, -10, 0, 4600000, 0, 0, 0, 0, 0, 0, 0, 1};
  GeoTiffTags matrix_point = matrix;
  // Key 1025 with value 2 says that a pixel is a point, so the origin moves back half a cell along
  // both axes: 500000 - (30 + 4) / 2 = 499983 and 4600000 - (5 - 10) / 2 = 4600002.5.
  matrix_point.geo_keys = key_directory({{1025, 0, 1, 2}});
  GeoTiffTags control_points = north_up({});
  // With a second tie point there is no geotransform, even though the pixel scale is still set.
  control_points.tie_points.insert(control_points.tie_points.end(), {9, 9, 0, 1, 2, 0});
  struct Case {
    std::string what;
    GeoTiffTags tags;
    std::optional<GeoTransform> expected;
  };
  const std::vector<Case> cases = {
      {"tie point and scale", north_up({}), GeoTransform{500000, 30, 0, 4600000, 0, -10}},
      {"tie point inside", inner_tie, GeoTransform{500000, 30, 0, 4600000, 0, -10}},
      {"pixel is point", north_up(key_directory({{1025, 0, 1, 2}})),
       GeoTransform{499985, 30, 0, 4600005, 0, -10}},
      {"pixel is area", north_up(key_directory({{1025, 0, 1, 1}})),
       GeoTransform{500000, 30, 0, 4600000, 0, -10}},
      {"matrix", matrix, GeoTransform{500000, 30, 4, 4600000, 5, -10}},
      {"matrix, pixel is point", matrix_point, GeoTransform{499983, 30, 4, 4600002.5, 5, -10}},
      {"control points", control_points, std::nullopt},
      {"nothing", GeoTiffTags{}, std::nullopt},
  };
  for (const Case& test : cases) EXPECT_EQ(geotransform_of(test.tags), test.expected) << test.what;
}

TEST(StatedProjection, NamesTheSystemItsCodeAndUnitAsTheKeysStateThem) {
  // Location 34737 points into the ASCII parameters by count and offset: 22 characters from 0 are
  // the first name with its closing bar, 7 from 22 the second. The expected citation is that of
  // key 1026, without the bar, though key 2049 has one too.
  GeoTiffTags utm = north_up(key_directory({{1024, 0, 1, 1},
                                            {1026, 34737, 22, 0},
                                            {2049, 34737, 7, 22},
                                            {3072, 0, 1, 32632},
                                            {3076, 0, 1, 9002}}));
  utm.geo_ascii = "WGS 84 / UTM zone 32N|WGS 84|";
  // Without key 1026 the citation comes from key 2049, and without a unit key the angle is taken
  // as degrees.
  GeoTiffTags geographic = north_up(
      key_directory({{1024, 0, 1, 2}, {1025, 0, 1, 2}, {2048, 0, 1, 4326}, {2049, 34737, 7, 0}}));
  geographic.geo_ascii = "WGS 84|";
  // 32767 means user-defined, so there is no EPSG code and the unit's name is the bare number. Its
  // size is the double at offset 1, which is 0.5; the 7 before it shows whether the offset is
  // heeded.
  GeoTiffTags user_unit = north_up(key_directory(
      {{1024, 0, 1, 1}, {3072, 0, 1, 32767}, {3076, 0, 1, 32767}, {3077, 34736, 1, 1}}));
  user_unit.geo_doubles = {7, 0.5};
  // Offsets and counts past the parameters, and a count of keys past the directory, are read as
  // keys that are not there.
  GeoTiffTags broken = north_up(key_directory(
      {{1024, 0, 1, 2}, {2049, 34737, 90, 0}, {2054, 34736, 1, 5}, {2048, 0, 1, 4267}}));
  // Claims 60 keys where four follow. Key 2048 comes last, so its 4267 is found only if reading
  // goes on past the two keys that point outside their parameters.
  broken.geo_keys[3] = 60;
  broken.geo_ascii = "short|";
  // A unit code that is not known keeps its number as its name and has no size, rather than
  // passing for degrees.
  GeoTiffTags unknown_angle = north_up(key_directory({{1024, 0, 1, 2}, {2054, 0, 1, 9999}}));
  struct Case {
    std::string what;
    GeoTiffTags tags;
    ModelType model;
    bool point;
    std::optional<std::int32_t> epsg;
    std::string citation;
    std::string unit;
    std::optional<double> unit_size;
  };
  const std::vector<Case> cases = {
      {"utm in feet", utm, ModelType::projected, false, 32632, "WGS 84 / UTM zone 32N", "foot",
       0.3048},
      {"geographic", geographic, ModelType::geographic, true, 4326, "WGS 84", "degree", 1.0},
      {"user-defined unit", user_unit, ModelType::projected, false, std::nullopt, "", "32767", 0.5},
      {"broken", broken, ModelType::geographic, false, 4267, "", "degree", 1.0},
      {"unknown angle", unknown_angle, ModelType::geographic, false, std::nullopt, "", "9999",
       std::nullopt},
  };
  for (const Case& test : cases) {
    const std::optional<StatedProjection> stated = stated_projection(test.tags);
    // The checks below look inside the optional, so an empty one must end the test here.
    ASSERT_TRUE(stated) << test.what;
    EXPECT_EQ(stated->model, test.model) << test.what;
    EXPECT_EQ(stated->pixel_is_point, test.point) << test.what;
    EXPECT_EQ(stated->epsg, test.epsg) << test.what;
    EXPECT_EQ(stated->citation, test.citation) << test.what;
    EXPECT_EQ(stated->unit_name, test.unit) << test.what;
    EXPECT_EQ(stated->unit_size, test.unit_size) << test.what;
  }
  EXPECT_FALSE(stated_projection(north_up({})));
  // Three words are too few for the header of four, so this counts as no directory at all.
  EXPECT_FALSE(stated_projection(north_up({1, 1, 0})));
}

}  // namespace
}  // namespace gridkit

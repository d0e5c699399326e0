/*
 * Turns a GeoTIFF's raw tag values into a geotransform and a description of its coordinate system.
 * Both public functions only read the tags, and both look GeoKeys up through key_value; short_key,
 * double_key and text_key wrap it and treat a value of another kind as absent. A missing or
 * unusable key thus empties just the part that rests on it, without an exception.
 * stated_projection reads the model type first, since that decides whether the angular or the
 * linear unit keys apply.
 */
#include "tools/gridkit/formats/georeferencing.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string_view>
#include <variant>

namespace gridkit {

namespace {

// GeoKey identifiers and codes, as the GeoTIFF format numbers them.
enum GeoKeyId : std::uint16_t {
  MODEL_TYPE = 1024,
  RASTER_TYPE = 1025,
  CITATION = 1026,
  GEOGRAPHIC_TYPE = 2048,
  GEOGRAPHIC_CITATION = 2049,
  ANGULAR_UNITS = 2054,
  ANGULAR_UNIT_SIZE = 2055,
  PROJECTED_TYPE = 3072,
  PROJECTED_CITATION = 3073,
  LINEAR_UNITS = 3076,
  LINEAR_UNIT_SIZE = 3077,
};
constexpr std::uint16_t DOUBLES_TAG = 34736;
constexpr std::uint16_t ASCII_TAG = 34737;
constexpr std::uint16_t USER_DEFINED = 32767;
constexpr std::uint16_t PIXEL_IS_POINT = 2;

using KeyValue = std::variant<std::monostate, std::uint16_t, double, std::string>;

// The value of key `id`; empty where the directory lacks it or points past its parameters.
KeyValue key_value(const GeoTiffTags& tags, std::uint16_t id) {
  const std::vector<std::uint16_t>& keys = tags.geo_keys;
  if (keys.size() < 4) return {};
  // The directory opens with four shorts, the last being the number of keys, and each key takes
  // four more: id, location, count, offset. With keys[3] = 2 the loop visits at = 4 and 8 and
  // stops at 12, as 12 / 4 = 3; a directory cut short ends it sooner.
  for (std::size_t at = 4; at + 3 < keys.size() && at / 4 <= keys[3]; at += 4) {
    if (keys[at] != id) continue;
    const std::uint16_t location = keys[at + 1];
    const std::size_t count = keys[at + 2];
    const std::size_t offset = keys[at + 3];
    // Location 0 means that the fourth short is the value itself, not an offset.
    if (location == 0) return keys[at + 3];
    if (location == DOUBLES_TAG && count >= 1 && offset < tags.geo_doubles.size()) {
      return tags.geo_doubles[offset];
    }
    // Both terms come from 16-bit numbers, so the sum cannot wrap, and the test keeps substr
    // inside the text.
    if (location == ASCII_TAG && offset + count <= tags.geo_ascii.size()) {
      // The count may take in the closing separator, which is trimmed: "WGS 84|" gives "WGS 84".
      std::string_view text = std::string_view(tags.geo_ascii).substr(offset, count);
      while (!text.empty() && (text.back() == '|' || text.back() == '\0')) text.remove_suffix(1);
      return std::string(text);
    }
    // The first entry with the id decides; a later duplicate does not stand in for an unusable
    // one.
    return {};
  }
  return {};
}

std::optional<std::uint16_t> short_key(const GeoTiffTags& tags, std::uint16_t id) {
  const KeyValue value = key_value(tags, id);
  if (const auto* code = std::get_if<std::uint16_t>(&value)) return *code;
  return std::nullopt;
}

std::optional<double> double_key(const GeoTiffTags& tags, std::uint16_t id) {
  const KeyValue value = key_value(tags, id);
  if (const auto* number = std::get_if<double>(&value)) return *number;
  return std::nullopt;
}

std::string text_key(const GeoTiffTags& tags, std::uint16_t id) {
  const KeyValue value = key_value(tags, id);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

struct KnownUnit {
  std::uint16_t code;
  std::string_view name;
  double size;  // metres, or degrees
};

constexpr KnownUnit LINEAR_UNITS_KNOWN[] = {
    {9001, "metre", 1.0},
    {9002, "foot", 0.3048},
    {9003, "US survey foot", 1200.0 / 3937},
    {9030, "nautical mile", 1852.0},
    {9036, "kilometre", 1000.0},
};
// Sizes are in degrees: a grad is 360 / 400 = 0.9.
constexpr KnownUnit ANGULAR_UNITS_KNOWN[] = {
    {9101, "radian", 180 / std::numbers::pi}, {9102, "degree", 1.0}, {9103, "arc-minute", 1.0 / 60},
    {9104, "arc-second", 1.0 / 3600},         {9105, "grad", 0.9},   {9122, "degree", 1.0},
};

// The unit of key `units`, or the size its user-defined `size_key` gives (in metres, or in
// radians for angles: `size_per_unit` makes it the unit's own).
void set_unit(StatedProjection& projection, const GeoTiffTags& tags, std::uint16_t units,
              std::uint16_t size_key, std::span<const KnownUnit> known, double size_per_unit) {
  const std::optional<std::uint16_t> code = short_key(tags, units);
  // Without a unit key the caller's defaults stay, which is how a geographic system keeps "degree"
  // and 1.0.
  if (!code) return;
  for (const KnownUnit& unit : known) {
    if (unit.code != *code) continue;
    projection.unit_name = unit.name;
    projection.unit_size = unit.size;
    return;
  }
  // An unlisted code is named by its number, and the size is cleared so that the caller's default
  // does not pass for this unit's.
  projection.unit_name = std::to_string(*code);
  projection.unit_size.reset();
  if (const std::optional<double> size = double_key(tags, size_key);
      size && *code == USER_DEFINED) {
    // A user-defined angle of 0.0174533 radians times 180 / pi is about 1 degree; lengths are
    // multiplied by 1.0.
    projection.unit_size = *size * size_per_unit;
  }
}

ModelType model_of(std::optional<std::uint16_t> code) {
  switch (code.value_or(0)) {
    case 1: return ModelType::projected;
    case 2: return ModelType::geographic;
    case 3: return ModelType::geocentric;
    default: return ModelType::other;
  }
}

// The first of the keys that holds a code other than "user-defined".
std::optional<std::int32_t> first_code(const GeoTiffTags& tags,
                                       std::initializer_list<std::uint16_t> ids) {
  // The order of `ids` is the preference: PROJECTED_TYPE 32767 followed by GEOGRAPHIC_TYPE 4326
  // gives 4326.
  for (const std::uint16_t id : ids) {
    const std::optional<std::uint16_t> code = short_key(tags, id);
    if (code && *code != USER_DEFINED && *code != 0) return *code;
  }
  return std::nullopt;
}

std::string first_text(const GeoTiffTags& tags, std::initializer_list<std::uint16_t> ids) {
  for (const std::uint16_t id : ids) {
    if (std::string text = text_key(tags, id); !text.empty()) return text;
  }
  return {};
}

bool is_pixel_is_point(const GeoTiffTags& tags) {
  // An absent key compares unequal, so such a grid gets no half-cell shift.
  return short_key(tags, RASTER_TYPE) == PIXEL_IS_POINT;
}

}  // namespace

std::optional<GeoTransform> geotransform_of(const GeoTiffTags& tags) {
  GeoTransform transform{};
  if (tags.transformation.size() == 16) {
    const std::vector<double>& m = tags.transformation;
    // The matrix is stored row by row, so m[3] and m[7] are the x and y offsets; its height terms
    // are dropped.
    transform = {m[3], m[0], m[1], m[7], m[4], m[5]};
  } else if (tags.tie_points.size() == 6 && tags.pixel_scale.size() >= 2) {
    const std::vector<double>& tie = tags.tie_points;
    transform = {0, tags.pixel_scale[0], 0, 0, 0, -tags.pixel_scale[1]};
    // The tie point may lie at any cell, so its distance from the origin is taken off. With a
    // scale of 30, column 10 at x = 500000 gives 499700, and row 10 at y = 4200000 gives 4200000 -
    // 10 * -30 = 4200300.
    transform[0] = tie[3] - tie[0] * transform[1];
    transform[3] = tie[4] - tie[1] * transform[5];
  } else {
    return std::nullopt;
  }
  if (is_pixel_is_point(tags)) {
    // With 30-unit cells, x = 500000 becomes 499985 and y = 4200000 becomes 4200015, since
    // transform[5] is -30.
    transform[0] -= (transform[1] + transform[2]) / 2;
    transform[3] -= (transform[4] + transform[5]) / 2;
  }
  return transform;
}

std::optional<StatedProjection> stated_projection(const GeoTiffTags& tags) {
  if (tags.geo_keys.size() < 4) return std::nullopt;
  StatedProjection projection;
  projection.model = model_of(short_key(tags, MODEL_TYPE));
  projection.pixel_is_point = is_pixel_is_point(tags);
  if (projection.model == ModelType::geographic) {
    projection.epsg = first_code(tags, {GEOGRAPHIC_TYPE});
    projection.citation = first_text(tags, {CITATION, GEOGRAPHIC_CITATION});
    // Must come before set_unit, which overwrites these only when the file has a unit key.
    projection.unit_name = "degree";
    projection.unit_size = 1.0;
    set_unit(projection, tags, ANGULAR_UNITS, ANGULAR_UNIT_SIZE, ANGULAR_UNITS_KNOWN,
             180 / std::numbers::pi);
  } else {
    projection.epsg = first_code(tags, {PROJECTED_TYPE, GEOGRAPHIC_TYPE});
    projection.citation = first_text(tags, {CITATION, PROJECTED_CITATION, GEOGRAPHIC_CITATION});
    set_unit(projection, tags, LINEAR_UNITS, LINEAR_UNIT_SIZE, LINEAR_UNITS_KNOWN, 1.0);
  }
  return projection;
}

}  // namespace gridkit

/*
 * Turns a geotransform into the metres between neighbouring cells, one pair for each row. For
 * geographic coordinates a step in degrees is scaled by the length of a degree at the row's
 * latitude; for others the scale is 1 and only the stated unit applies. A rotated or skewed grid
 * works too, since each step is measured as a vector of both coordinates.
 */
#include "tools/gridkit/core/ground_spacing.h"

#include <cmath>
#include <numbers>

#include "tools/gridkit/formats/georeferencing.h"

namespace gridkit {

namespace {

constexpr double WGS84_SEMI_MAJOR_AXIS = 6378137.0;
constexpr double WGS84_FLATTENING = 1 / 298.257223563;

struct MetresPerDegree {
  double longitude;
  double latitude;
};

// Along the parallel and along the meridian at `latitude` degrees.
MetresPerDegree metres_per_degree(double latitude) {
  constexpr double E2 = WGS84_FLATTENING * (2 - WGS84_FLATTENING);
  constexpr double RADIANS = std::numbers::pi / 180;
  const double sine = std::sin(latitude * RADIANS);
  const double w = std::sqrt(1 - E2 * sine * sine);
  // The ellipsoid curves differently along the two directions: at the equator w is 1, so a degree
  // of longitude is about 111319 m and one of latitude about 110574 m.
  const double prime_vertical = WGS84_SEMI_MAJOR_AXIS / w;
  const double meridional = WGS84_SEMI_MAJOR_AXIS * (1 - E2) / (w * w * w);
  return {prime_vertical * std::cos(latitude * RADIANS) * RADIANS, meridional * RADIANS};
}

// The length of a step of (x, y) in a system's coordinates, `per` giving metres for each.
double step_metres(double x, double y, MetresPerDegree per) {
  return std::hypot(x * per.longitude, y * per.latitude);
}

}  // namespace

std::optional<std::vector<CellSpacing>> ground_spacing(const GeoTiffTags& tags, GridSize size) {
  const std::optional<GeoTransform> transform = geotransform_of(tags);
  if (!transform) return std::nullopt;
  const GeoTransform& t = *transform;
  const std::optional<StatedProjection> projection = stated_projection(tags);
  const bool geographic = projection && projection->model == ModelType::geographic;
  const double unit = projection ? projection->unit_size.value_or(1.0) : 1.0;
  std::vector<CellSpacing> rows(std::size_t(size.height));
  for (std::int32_t row = 0; row < size.height; ++row) {
    // Taken at the middle column, since with a nonzero t[4] the latitude also changes along the
    // row.
    const double latitude = (t[3] + t[4] * size.width / 2 + t[5] * (row + 0.5)) * unit;
    const MetresPerDegree per =
        geographic ? metres_per_degree(latitude) : MetresPerDegree{1.0, 1.0};
    rows[std::size_t(row)] = {step_metres(t[1] * unit, t[4] * unit, per),
                              step_metres(t[2] * unit, t[5] * unit, per)};
  }
  return rows;
}

}  // namespace gridkit

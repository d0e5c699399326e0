#include "tools/gridkit/core/hillshade.h"

#include <algorithm>
#include <cmath>

namespace gridkit {

namespace {

constexpr double DARKEST = 0.25;

class Surface {
 public:
  Surface(const std::vector<double>& heights, std::int32_t width, std::int32_t height)
      : heights_(heights), width_(width), height_(height) {}

  // The height at a cell clamped onto the surface; a missing one is the centre's.
  double at(std::int32_t x, std::int32_t y, double centre) const {
    const double here = heights_[std::size_t(std::clamp(y, 0, height_ - 1)) * std::size_t(width_) +
                                 std::size_t(std::clamp(x, 0, width_ - 1))];
    return std::isnan(here) ? centre : here;
  }

 private:
  const std::vector<double>& heights_;
  std::int32_t width_;
  std::int32_t height_;
};

}  // namespace

std::vector<double> hillshade(const std::vector<double>& heights, std::int32_t width,
                              std::int32_t height, std::span<const CellSpacing> rows,
                              double z_factor) {
  // The change in height over the distance between the two neighbours on either side.
  const auto slope = [&](double rise, double spacing) {
    return spacing > 0 ? rise * z_factor / (2 * spacing) : 0.0;
  };
  // Toward the light: west (-x), north (-y, rows run south) and up.
  const double across = std::cos(M_PI / 4) / std::sqrt(2.0);
  const double up = std::sin(M_PI / 4);
  const Surface surface(heights, width, height);
  std::vector<double> light(heights.size(), 1.0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const double centre = surface.at(x, y, 0);
      if (std::isnan(centre)) continue;
      const CellSpacing spacing = rows[std::size_t(y)];
      const double east =
          slope(surface.at(x + 1, y, centre) - surface.at(x - 1, y, centre), spacing.across);
      const double south =
          slope(surface.at(x, y + 1, centre) - surface.at(x, y - 1, centre), spacing.down);
      // The surface's normal (-east, -south, 1), made unit, against the light's direction.
      const double facing =
          (east * across + south * across + up) / std::sqrt(east * east + south * south + 1);
      light[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
          DARKEST + (1 - DARKEST) * std::max(0.0, facing);
    }
  }
  return light;
}

}  // namespace gridkit

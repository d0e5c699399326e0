// Sample values to the 8-bit levels and colours of a picture.
#pragma once

#include <cstdint>

namespace gridkit {

enum class Colormap { grey, viridis };

struct Rgb {
  std::uint8_t red, green, blue;
};

// `value` stretched linearly from low .. high onto 0 .. 255, clamped; mid-grey when the range
// is a single value.
std::uint8_t stretched_level(double value, double low, double high);

Rgb colour_of_level(Colormap colormap, std::uint8_t level);

}  // namespace gridkit

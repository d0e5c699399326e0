/*
 * Maps a sample to a level by a linear stretch, then a level to a colour, either as equal grey
 * channels or by integer blending between neighbouring stops of a small table.
 */
#include "tools/gridkit/core/colormap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gridkit {

namespace {

// matplotlib's viridis at nine evenly spaced points; levels between are blended linearly.
constexpr std::array<Rgb, 9> VIRIDIS = {{{0x44, 0x01, 0x54},
                                         {0x47, 0x2D, 0x7B},
                                         {0x3B, 0x52, 0x8B},
                                         {0x2C, 0x72, 0x8E},
                                         {0x21, 0x90, 0x8C},
                                         {0x27, 0xAD, 0x81},
                                         {0x5D, 0xC8, 0x63},
                                         {0xAA, 0xDC, 0x32},
                                         {0xFD, 0xE7, 0x25}}};

std::uint8_t between(std::uint8_t from, std::uint8_t to, int weight, int whole) {
  // Adding half of `whole` rounds a rising channel to the nearest: from 114 to 144 at weight 35 it
  // gains 1177 / 255 = 4.
  return static_cast<std::uint8_t>(from + ((to - from) * weight + whole / 2) / whole);
}

Rgb viridis(std::uint8_t level) {
  constexpr int LEVELS_PER_STOP = 255;  // levels 0 .. 255 over 8 stops, in 1/255 of a stop
  const int position = level * static_cast<int>(VIRIDIS.size() - 1);
  // Level 100 is position 800: stop 3, weight 35. Level 255 would be stop 8, which has no next one
  // to blend toward, so it is held at 7 with the full weight of 255.
  const int stop = std::min(position / LEVELS_PER_STOP, static_cast<int>(VIRIDIS.size() - 2));
  const int weight = position - stop * LEVELS_PER_STOP;
  const Rgb& from = VIRIDIS[stop];
  const Rgb& to = VIRIDIS[stop + 1];
  return {between(from.red, to.red, weight, LEVELS_PER_STOP),
          between(from.green, to.green, weight, LEVELS_PER_STOP),
          between(from.blue, to.blue, weight, LEVELS_PER_STOP)};
}

}  // namespace

std::uint8_t stretched_level(double value, double low, double high) {
  // Also taken when a bound is NaN, since the comparison is then false; past it the divisor is
  // positive.
  if (!(high > low)) return 128;
  const double clamped = std::clamp(value, low, high);
  return static_cast<std::uint8_t>(std::lround((clamped - low) * 255 / (high - low)));
}

Rgb colour_of_level(Colormap colormap, std::uint8_t level) {
  if (colormap == Colormap::viridis) return viridis(level);
  return {level, level, level};
}

}  // namespace gridkit

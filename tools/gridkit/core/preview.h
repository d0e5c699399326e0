// A picture of several grids for people: side by side, up to four in a row, with a white gap,
// on one common contrast stretch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tools/gridkit/core/colormap.h"
#include "tools/gridkit/formats/png_codec.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct SampleRange {
  std::int32_t low;
  std::int32_t high;
};

struct PreviewOptions {
  std::int32_t shrink = 1;             // 1, 2 or 4: a pixel is the mean of shrink x shrink cells
  std::optional<SampleRange> range;    // default: from the lowest to the highest sample shown
  Colormap colormap = Colormap::grey;  // grey gives a greyscale PNG, viridis an RGB one
};

inline constexpr std::int32_t TILES_PER_ROW = 4;
inline constexpr std::int32_t TILE_GAP = 8;

PngImage preview_picture(std::span<const SizedGrid* const> grids, const PreviewOptions& options);

}  // namespace gridkit

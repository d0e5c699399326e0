// A picture of several grids for people: side by side, up to four in a row, with a white gap,
// on one common contrast stretch, scaled down to fit a width, optionally hillshaded. The grids
// are read a band of rows at a time and scaled down as they come, so that a grid of any size
// takes only its picture's memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tools/gridkit/core/colormap.h"
#include "tools/gridkit/core/ground_spacing.h"
#include "tools/gridkit/core/preview_stretch.h"
#include "tools/gridkit/formats/png_codec.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

inline constexpr std::int32_t TILES_PER_ROW = 4;
inline constexpr std::int32_t TILE_GAP = 8;
// Four of gridsmooth's grids side by side, at one pixel a cell.
inline constexpr std::int32_t DEFAULT_PICTURE_WIDTH = 4 * 1024 + 3 * TILE_GAP;

struct PreviewOptions {
  // 1, 2 or 4: a pixel is the mean of shrink x shrink cells. Without it, the grids are shown a
  // pixel a cell, or scaled down by one factor until the picture is at most `width` wide.
  std::optional<std::int32_t> shrink;
  std::int32_t width = DEFAULT_PICTURE_WIDTH;
  // Default: the 0.5th to the 99.5th percentile of the cells with data shown, so that a few
  // outliers do not wash out the rest.
  std::optional<SampleRange> range;
  Colormap colormap = Colormap::grey;  // grey gives a greyscale PNG, viridis an RGB one
  bool shade = false;                  // light the surface from the north-west
  // Heights times this against the cells' distances on the ground. Without it, a grid that
  // says where it lies is shown with its real relief, and any other with its relief exaggerated
  // to rise a tenth of its picture's longer side, so that hills read as hills at any scale.
  std::optional<double> z_factor;
};

// Pixels without a cell of data are drawn in this colour, which neither colormap has; a picture
// with such a pixel is RGB.
inline constexpr Rgb NODATA_COLOUR{255, 0, 255};

struct ShownGrid {
  GridSize size;
  SampleType type;
  std::optional<double> nodata;
  // Metres between the cells of each row, where the grid says where it lies; without it a cell
  // is one unit of height from the next.
  std::optional<std::vector<CellSpacing>> ground;
  // Gives `take` every row of the grid from the top, in bands of rows; called once, or twice
  // where the stretch is counted from float values.
  std::function<void(const std::function<void(const SizedGrid& rows)>& take)> each_band;
};

// A grid held whole, read as one band.
ShownGrid shown_whole(const SizedGrid& grid, std::optional<double> nodata,
                      std::optional<std::vector<CellSpacing>> ground);

// Throws Failure when the width leaves no pixel for a grid.
PngImage preview_picture(std::span<const ShownGrid> grids, const PreviewOptions& options);

}  // namespace gridkit

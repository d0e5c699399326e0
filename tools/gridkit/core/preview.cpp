#include "tools/gridkit/core/preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/gridkit/failure.h"

namespace gridkit {

using gridsmooth::cell_index;
using gridsmooth::GRID_SIDE;

namespace {

constexpr std::uint8_t GAP_LEVEL = 255;

SampleRange common_range(std::span<const Grid* const> grids) {
  SampleRange range{32767, -32768};
  for (const Grid* grid : grids) {
    const auto [low, high] = std::minmax_element(std::begin(grid->cells), std::end(grid->cells));
    range = {std::min<std::int32_t>(range.low, *low), std::max<std::int32_t>(range.high, *high)};
  }
  return range;
}

class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height, Colormap colormap)
      : image_{width, height, 8, colormap == Colormap::grey ? PngColour::grey : PngColour::rgb, {}},
        colormap_(colormap),
        channels_(colormap == Colormap::grey ? 1 : 3) {
    image_.pixels.assign(std::size_t{width} * height * channels_, GAP_LEVEL);
  }

  void paint(std::uint32_t x, std::uint32_t y, std::uint8_t level) {
    const Rgb colour = colour_of_level(colormap_, level);
    std::uint8_t* pixel = &image_.pixels[(std::size_t{y} * image_.width + x) * channels_];
    const std::uint8_t channels[] = {colour.red, colour.green, colour.blue};
    std::copy_n(channels, channels_, pixel);
  }

  PngImage take() { return std::move(image_); }

 private:
  PngImage image_;
  Colormap colormap_;
  int channels_;
};

struct Tile {
  std::int32_t left;
  std::int32_t top;
  std::int32_t side;
};

// The mean of each shrink x shrink block, as any downscaling does. Picking one cell of each
// block instead would alias the checkerboard, which smoothing never removes (it only flips its
// sign every pass), into a flat panel of one of its two values.
std::int64_t block_mean(const Grid& grid, std::int32_t left, std::int32_t top,
                        std::int32_t shrink) {
  std::int64_t sum = 0;
  for (std::int32_t row = top; row < top + shrink; ++row) {
    for (std::int32_t column = left; column < left + shrink; ++column) {
      sum += grid.cells[cell_index(column, row)];
    }
  }
  return std::lround(static_cast<double>(sum) / (shrink * shrink));
}

void paint_tile(Canvas& canvas, const Grid& grid, const Tile& tile, std::int32_t shrink,
                const SampleRange& range) {
  for (std::int32_t y = 0; y < tile.side; ++y) {
    for (std::int32_t x = 0; x < tile.side; ++x) {
      const std::int64_t mean = block_mean(grid, x * shrink, y * shrink, shrink);
      canvas.paint(static_cast<std::uint32_t>(tile.left + x),
                   static_cast<std::uint32_t>(tile.top + y),
                   stretched_level(mean, range.low, range.high));
    }
  }
}

}  // namespace

PngImage preview_picture(std::span<const Grid* const> grids, const PreviewOptions& options) {
  if (grids.empty()) throw Failure("a preview needs at least one grid");
  const SampleRange range = options.range.value_or(common_range(grids));
  const auto count = static_cast<std::int32_t>(grids.size());
  const std::int32_t tile = GRID_SIDE / options.shrink;
  const std::int32_t columns = std::min(count, TILES_PER_ROW);
  const std::int32_t rows = (count + TILES_PER_ROW - 1) / TILES_PER_ROW;
  Canvas canvas(static_cast<std::uint32_t>(columns * tile + (columns - 1) * TILE_GAP),
                static_cast<std::uint32_t>(rows * tile + (rows - 1) * TILE_GAP), options.colormap);
  for (std::int32_t index = 0; index < count; ++index) {
    const Tile place{index % TILES_PER_ROW * (tile + TILE_GAP),
                     index / TILES_PER_ROW * (tile + TILE_GAP), tile};
    paint_tile(canvas, *grids[index], place, options.shrink, range);
  }
  return canvas.take();
}

}  // namespace gridkit

#include "tools/gridkit/core/preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

constexpr std::uint8_t GAP_LEVEL = 255;

SampleRange common_range(std::span<const SizedGrid* const> grids) {
  SampleRange range{65535, -32768};
  for (const SizedGrid* grid : grids) {
    for (std::size_t cell = 0; cell < grid->words().size(); ++cell) {
      range = {std::min(range.low, grid->value(cell)), std::max(range.high, grid->value(cell))};
    }
  }
  return range;
}

class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height, Colormap colormap)
      : image_{width, height, 8, colormap == Colormap::grey ? PngColour::grey : PngColour::rgb,
               {},    {}},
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
  std::int32_t width;
  std::int32_t height;
};

std::int32_t shrunk(std::int32_t cells, std::int32_t shrink) {
  return (cells + shrink - 1) / shrink;
}

// The mean of each shrink x shrink block (cut short at the grid's right and bottom edges), as
// any downscaling does. Picking one cell of each block instead would alias the checkerboard,
// which smoothing never removes (it only flips its sign every pass), into a flat panel of one
// of its two values.
std::int64_t block_mean(const SizedGrid& grid, std::int32_t left, std::int32_t top,
                        std::int32_t shrink) {
  const std::int32_t right = std::min(left + shrink, grid.width());
  const std::int32_t bottom = std::min(top + shrink, grid.height());
  std::int64_t sum = 0;
  for (std::int32_t row = top; row < bottom; ++row) {
    for (std::int32_t column = left; column < right; ++column) {
      sum += grid.value(std::size_t(row) * std::size_t(grid.width()) + std::size_t(column));
    }
  }
  return std::lround(static_cast<double>(sum) / ((right - left) * (bottom - top)));
}

void paint_tile(Canvas& canvas, const SizedGrid& grid, const Tile& tile, std::int32_t shrink,
                const SampleRange& range) {
  for (std::int32_t y = 0; y < tile.height; ++y) {
    for (std::int32_t x = 0; x < tile.width; ++x) {
      const std::int64_t mean = block_mean(grid, x * shrink, y * shrink, shrink);
      canvas.paint(static_cast<std::uint32_t>(tile.left + x),
                   static_cast<std::uint32_t>(tile.top + y),
                   stretched_level(mean, range.low, range.high));
    }
  }
}

}  // namespace

PngImage preview_picture(std::span<const SizedGrid* const> grids, const PreviewOptions& options) {
  if (grids.empty()) throw Failure("a preview needs at least one grid");
  const SampleRange range = options.range.value_or(common_range(grids));
  const auto count = static_cast<std::int32_t>(grids.size());
  // Every grid gets a place the size of the largest picture; a smaller one sits at its top left.
  std::int32_t place_width = 1;
  std::int32_t place_height = 1;
  for (const SizedGrid* grid : grids) {
    place_width = std::max(place_width, shrunk(grid->width(), options.shrink));
    place_height = std::max(place_height, shrunk(grid->height(), options.shrink));
  }
  const std::int32_t columns = std::min(count, TILES_PER_ROW);
  const std::int32_t rows = (count + TILES_PER_ROW - 1) / TILES_PER_ROW;
  Canvas canvas(static_cast<std::uint32_t>(columns * place_width + (columns - 1) * TILE_GAP),
                static_cast<std::uint32_t>(rows * place_height + (rows - 1) * TILE_GAP),
                options.colormap);
  for (std::int32_t index = 0; index < count; ++index) {
    const SizedGrid& grid = *grids[index];
    const Tile place{index % TILES_PER_ROW * (place_width + TILE_GAP),
                     index / TILES_PER_ROW * (place_height + TILE_GAP),
                     shrunk(grid.width(), options.shrink), shrunk(grid.height(), options.shrink)};
    paint_tile(canvas, grid, place, options.shrink, range);
  }
  return canvas.take();
}

}  // namespace gridkit

#include "tools/gridkit/core/preview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tools/gridkit/core/hillshade.h"
#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

constexpr std::uint8_t GAP_LEVEL = 255;
constexpr double NO_DATA = std::numeric_limits<double>::quiet_NaN();

struct TileSize {
  std::int32_t width;
  std::int32_t height;
};

// Each grid's picture, all scaled by the same factor.
std::vector<TileSize> tile_sizes(std::span<const ShownGrid> grids, const PreviewOptions& options) {
  std::int32_t widest = 1;
  for (const ShownGrid& shown : grids) widest = std::max(widest, shown.size.width);
  const auto columns = static_cast<std::int32_t>(
      std::min<std::size_t>(grids.size(), static_cast<std::size_t>(TILES_PER_ROW)));
  const std::int64_t room = std::int64_t{options.width} - (columns - 1) * TILE_GAP;
  if (!options.shrink && room < columns) {
    throw Failure("--width " + std::to_string(options.width) + " leaves no room for " +
                  std::to_string(columns) + " grids side by side");
  }
  const double factor = options.shrink
                            ? 1.0 / *options.shrink
                            : std::min(1.0, static_cast<double>(room) / (double(columns) * widest));
  std::vector<TileSize> sizes;
  for (const ShownGrid& shown : grids) {
    const auto scaled = [&](std::int32_t cells) {
      if (options.shrink) return (cells + *options.shrink - 1) / *options.shrink;
      return std::max(1, static_cast<std::int32_t>(std::floor(cells * factor)));
    };
    sizes.push_back({scaled(shown.size.width), scaled(shown.size.height)});
  }
  return sizes;
}

// The first cell of a grid's `cells` that falls in pixel `pixel` of `pixels`.
std::int64_t first_cell(std::int64_t pixel, std::int32_t cells, std::int32_t pixels) {
  // For 10 cells in 3 pixels the blocks start at 0, 3 and 6, and pixel 3 gives 10, the end of the
  // last one: neighbours share no cell and leave none out.
  return pixel * cells / pixels;
}

// Each pixel the mean of the cells with data it covers, as any downscaling does; NaN where it
// covers none. Picking one cell of each block instead would alias the checkerboard, which
// smoothing never removes (it only flips its sign every pass), into a flat panel of one of its
// two values. The rows come from the top, and each cell is added to its pixel's sum in the
// order of the rows and of the cells in a row, whatever the bands.
class PixelMeans {
 public:
  PixelMeans(GridSize grid, TileSize tile, std::optional<double> nodata)
      : grid_(grid), tile_(tile), nodata_(nodata), sums_(pixels(), 0.0), counts_(pixels(), 0) {
    for (std::int32_t x = 0; x < tile.width; ++x) {
      const std::int64_t left = first_cell(x, grid.width, tile.width);
      const std::int64_t right = std::max(first_cell(x + 1, grid.width, tile.width), left + 1);
      for (std::int64_t column = left; column < right; ++column) column_pixel_.push_back(x);
    }
  }

  void add(const SizedGrid& rows) {
    for (std::int32_t row = 0; row < rows.height(); ++row, ++next_row_) {
      const std::size_t pixel_row = std::size_t(pixel_of_row(next_row_)) * std::size_t(tile_.width);
      for (std::int32_t column = 0; column < grid_.width; ++column) {
        const double value =
            rows.value(std::size_t(row) * std::size_t(grid_.width) + std::size_t(column));
        if (!shows_data(value, nodata_)) continue;
        const std::size_t pixel = pixel_row + std::size_t(column_pixel_[std::size_t(column)]);
        sums_[pixel] += value;
        ++counts_[pixel];
      }
    }
  }

  std::vector<double> means() const {
    std::vector<double> means(pixels());
    for (std::size_t pixel = 0; pixel < means.size(); ++pixel) {
      means[pixel] =
          counts_[pixel] == 0 ? NO_DATA : sums_[pixel] / static_cast<double>(counts_[pixel]);
    }
    return means;
  }

 private:
  std::size_t pixels() const { return std::size_t(tile_.width) * std::size_t(tile_.height); }
  // The last pixel row whose first cell row is at or above `row`.
  std::int32_t pixel_of_row(std::int64_t row) {
    while (pixel_row_ + 1 < tile_.height &&
           first_cell(pixel_row_ + 1, grid_.height, tile_.height) <= row) {
      ++pixel_row_;
    }
    return pixel_row_;
  }

  GridSize grid_;
  TileSize tile_;
  std::optional<double> nodata_;
  std::vector<double> sums_;
  std::vector<std::int64_t> counts_;
  std::vector<std::int32_t> column_pixel_;  // the pixel of each column
  std::int64_t next_row_ = 0;
  std::int32_t pixel_row_ = 0;
};

class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height, bool colour)
      : image_{width, height, 8, colour ? PngColour::rgb : PngColour::grey, {}, {}},
        channels_(colour ? 3 : 1) {
    // The fill shows through in the gaps and beside smaller tiles, which paint_tile does not
    // touch.
    image_.pixels.assign(std::size_t{width} * height * channels_, GAP_LEVEL);
  }

  // A greyscale canvas stores the red channel alone, so only colours with three equal channels may
  // be painted on it. The position must lie inside the picture.
  void paint(std::uint32_t x, std::uint32_t y, Rgb colour) {
    std::uint8_t* pixel = &image_.pixels[(std::size_t{y} * image_.width + x) * channels_];
    const std::uint8_t channels[] = {colour.red, colour.green, colour.blue};
    std::copy_n(channels, channels_, pixel);
  }

  PngImage take() { return std::move(image_); }

 private:
  PngImage image_;
  int channels_;
};

// Expects a light from 0 to 1, or the rounded product could leave the 8 bits. Equal channels stay
// equal, so a shaded grey still fits a greyscale canvas.
Rgb lit(Rgb colour, double light) {
  const auto channel = [&](std::uint8_t value) {
    return static_cast<std::uint8_t>(std::lround(value * light));
  };
  return {channel(colour.red), channel(colour.green), channel(colour.blue)};
}

struct Placed {
  std::int32_t left;
  std::int32_t top;
  TileSize size;
  bool whole;  // a grid of whole numbers
};

constexpr double EXAGGERATION = 0.1;  // of the longer side, for the whole relief

// The ground between a tile's pixels, row by row: a pixel spans as many cells as the tile is
// smaller than its grid, and a row of pixels lies at the latitude of its middle cell row.
std::vector<CellSpacing> pixel_spacing(const ShownGrid& shown, TileSize tile) {
  const GridSize grid = shown.size;
  const double across_cells = static_cast<double>(grid.width) / tile.width;
  const double down_cells = static_cast<double>(grid.height) / tile.height;
  std::vector<CellSpacing> rows;
  for (std::int32_t y = 0; y < tile.height; ++y) {
    const std::int64_t top = first_cell(y, grid.height, tile.height);
    const std::int64_t bottom = std::max(first_cell(y + 1, grid.height, tile.height), top + 1);
    const CellSpacing cell =
        shown.ground ? (*shown.ground)[std::size_t((top + bottom - 1) / 2)] : CellSpacing{1, 1};
    rows.push_back({cell.across * across_cells, cell.down * down_cells});
  }
  return rows;
}

std::vector<double> tile_light(const ShownGrid& shown, const std::vector<double>& means,
                               TileSize tile, const SampleRange& range,
                               const PreviewOptions& options) {
  if (!options.shade) return {};
  const double relief = range.high - range.low;
  const bool real = shown.ground || options.z_factor;
  const double z_factor = real         ? options.z_factor.value_or(1.0)
                          : relief > 0 ? EXAGGERATION * std::max(tile.width, tile.height) / relief
                                       : 0;
  const std::vector<CellSpacing> rows =
      real ? pixel_spacing(shown, tile)
           : std::vector<CellSpacing>(std::size_t(tile.height), CellSpacing{1, 1});
  return hillshade(means, tile.width, tile.height, rows, z_factor);
}

void paint_tile(Canvas& canvas, const std::vector<double>& means, const std::vector<double>& light,
                const Placed& place, const SampleRange& range, const PreviewOptions& options) {
  for (std::int32_t y = 0; y < place.size.height; ++y) {
    for (std::int32_t x = 0; x < place.size.width; ++x) {
      const std::size_t at = std::size_t(y) * std::size_t(place.size.width) + std::size_t(x);
      Rgb colour = NODATA_COLOUR;
      if (!std::isnan(means[at])) {
        // A whole-number grid's mean is shown as the nearest whole number, as its cells are.
        const double shown = place.whole ? std::round(means[at]) : means[at];
        colour = colour_of_level(options.colormap, stretched_level(shown, range.low, range.high));
        if (options.shade) colour = lit(colour, light[at]);
      }
      canvas.paint(static_cast<std::uint32_t>(place.left + x),
                   static_cast<std::uint32_t>(place.top + y), colour);
    }
  }
}

}  // namespace

ShownGrid shown_whole(const SizedGrid& grid, std::optional<double> nodata,
                      std::optional<std::vector<CellSpacing>> ground) {
  return {grid.size(), grid.type(), nodata, std::move(ground),
          [&grid](const std::function<void(const SizedGrid&)>& take) { take(grid); }};
}

PngImage preview_picture(std::span<const ShownGrid> grids, const PreviewOptions& options) {
  if (grids.empty()) throw Failure("a preview needs at least one grid");
  const std::vector<TileSize> sizes = tile_sizes(grids, options);
  StretchCounter stretch(std::ranges::all_of(
      grids, [](const ShownGrid& shown) { return sample_type_row(shown.type).is_integer; }));
  std::vector<std::vector<double>> means;
  bool any_nodata = false;
  for (std::size_t index = 0; index < grids.size(); ++index) {
    const ShownGrid& shown = grids[index];
    PixelMeans pixels(shown.size, sizes[index], shown.nodata);
    shown.each_band([&](const SizedGrid& rows) {
      pixels.add(rows);
      if (!options.range) stretch.add(rows, shown.nodata);
    });
    means.push_back(pixels.means());
    any_nodata = any_nodata || std::any_of(means.back().begin(), means.back().end(),
                                           [](double mean) { return std::isnan(mean); });
  }
  if (!options.range && stretch.needs_second_read()) {
    for (const ShownGrid& shown : grids) {
      shown.each_band([&](const SizedGrid& rows) { stretch.add_again(rows, shown.nodata); });
    }
  }
  const SampleRange range = options.range.value_or(stretch.range());
  // Every grid gets a place the size of the largest picture; a smaller one sits at its top left.
  TileSize place{1, 1};
  for (const TileSize& size : sizes) {
    place = {std::max(place.width, size.width), std::max(place.height, size.height)};
  }
  const auto count = static_cast<std::int32_t>(grids.size());
  const std::int32_t columns = std::min(count, TILES_PER_ROW);
  const std::int32_t rows = (count + TILES_PER_ROW - 1) / TILES_PER_ROW;
  Canvas canvas(static_cast<std::uint32_t>(columns * place.width + (columns - 1) * TILE_GAP),
                static_cast<std::uint32_t>(rows * place.height + (rows - 1) * TILE_GAP),
                options.colormap != Colormap::grey || any_nodata);
  for (std::int32_t index = 0; index < count; ++index) {
    const Placed placed{index % TILES_PER_ROW * (place.width + TILE_GAP),
                        index / TILES_PER_ROW * (place.height + TILE_GAP),
                        sizes[std::size_t(index)],
                        sample_type_row(grids[std::size_t(index)].type).is_integer};
    const ShownGrid& shown = grids[std::size_t(index)];
    paint_tile(canvas, means[std::size_t(index)],
               tile_light(shown, means[std::size_t(index)], placed.size, range, options), placed,
               range, options);
  }
  return canvas.take();
}

}  // namespace gridkit

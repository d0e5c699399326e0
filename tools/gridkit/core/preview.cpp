#include "tools/gridkit/core/preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/gridkit/core/hillshade.h"
#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

constexpr std::uint8_t GAP_LEVEL = 255;
constexpr double NO_DATA = std::numeric_limits<double>::quiet_NaN();

// A cell shown by its value: one of data, and finite (an infinity has no place in a stretch).
bool shows_data(double value, std::optional<double> nodata) {
  return std::isfinite(value) && (!nodata || value != *nodata);
}

// The ranks of the 0.5th and 99.5th percentiles among `total` values.
std::pair<std::int64_t, std::int64_t> percentile_ranks(std::int64_t total) {
  return {total * 5 / 1000, (total - 1) - total * 5 / 1000};
}

// Of whole-number grids, from a count of every value.
SampleRange whole_percentile_range(std::span<const ShownGrid> grids) {
  constexpr std::int32_t LOWEST = -32768;
  std::vector<std::int64_t> counts(65536 + 32768, 0);
  std::int64_t total = 0;
  for (const ShownGrid& shown : grids) {
    for (std::size_t cell = 0; cell < shown.grid->cells(); ++cell) {
      const std::int32_t value = shown.grid->whole_value(cell);
      if (value == shown.nodata) continue;
      ++counts[static_cast<std::size_t>(value - LOWEST)];
      ++total;
    }
  }
  if (total == 0) return {0, 0};
  const auto value_at = [&](std::int64_t rank) {
    std::int64_t seen = 0;
    for (std::size_t value = 0; value < counts.size(); ++value) {
      seen += counts[value];
      if (seen > rank) return static_cast<double>(static_cast<std::int32_t>(value) + LOWEST);
    }
    return static_cast<double>(static_cast<std::int32_t>(counts.size() - 1) + LOWEST);
  };
  const auto [low, high] = percentile_ranks(total);
  return {value_at(low), value_at(high)};
}

// With a float grid among them, from the values themselves, each held as a float.
SampleRange float_percentile_range(std::span<const ShownGrid> grids) {
  std::vector<float> values;
  for (const ShownGrid& shown : grids) {
    for (std::size_t cell = 0; cell < shown.grid->cells(); ++cell) {
      const double value = shown.grid->value(cell);
      if (shows_data(value, shown.nodata)) values.push_back(static_cast<float>(value));
    }
  }
  if (values.empty()) return {0, 0};
  const auto [low, high] = percentile_ranks(static_cast<std::int64_t>(values.size()));
  const auto value_at = [&](std::int64_t rank) {
    std::nth_element(values.begin(), values.begin() + rank, values.end());
    return static_cast<double>(values[static_cast<std::size_t>(rank)]);
  };
  return {value_at(low), value_at(high)};
}

bool all_whole_numbers(std::span<const ShownGrid> grids) {
  return std::ranges::all_of(
      grids, [](const ShownGrid& shown) { return sample_type_row(shown.grid->type()).is_integer; });
}

SampleRange percentile_range(std::span<const ShownGrid> grids) {
  return all_whole_numbers(grids) ? whole_percentile_range(grids) : float_percentile_range(grids);
}

struct TileSize {
  std::int32_t width;
  std::int32_t height;
};

// Each grid's picture, all scaled by the same factor.
std::vector<TileSize> tile_sizes(std::span<const ShownGrid> grids, const PreviewOptions& options) {
  std::int32_t widest = 1;
  for (const ShownGrid& shown : grids) widest = std::max(widest, shown.grid->width());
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
    sizes.push_back({scaled(shown.grid->width()), scaled(shown.grid->height())});
  }
  return sizes;
}

// The first cell of a grid's `cells` that falls in pixel `pixel` of `pixels`.
std::int64_t first_cell(std::int64_t pixel, std::int32_t cells, std::int32_t pixels) {
  return pixel * cells / pixels;
}

// Each pixel the mean of the cells with data it covers, as any downscaling does; NaN where it
// covers none. Picking one cell of each block instead would alias the checkerboard, which
// smoothing never removes (it only flips its sign every pass), into a flat panel of one of its
// two values.
std::vector<double> pixel_means(const ShownGrid& shown, TileSize tile) {
  const SizedGrid& grid = *shown.grid;
  std::vector<double> means(std::size_t(tile.width) * std::size_t(tile.height));
  for (std::int32_t y = 0; y < tile.height; ++y) {
    const std::int64_t top = first_cell(y, grid.height(), tile.height);
    const std::int64_t bottom = std::max(first_cell(y + 1, grid.height(), tile.height), top + 1);
    for (std::int32_t x = 0; x < tile.width; ++x) {
      const std::int64_t left = first_cell(x, grid.width(), tile.width);
      const std::int64_t right = std::max(first_cell(x + 1, grid.width(), tile.width), left + 1);
      double sum = 0;
      std::int64_t count = 0;
      for (std::int64_t row = top; row < bottom; ++row) {
        for (std::int64_t column = left; column < right; ++column) {
          const double value = grid.value(std::size_t(row * grid.width() + column));
          if (!shows_data(value, shown.nodata)) continue;
          sum += value;
          ++count;
        }
      }
      means[std::size_t(y) * std::size_t(tile.width) + std::size_t(x)] =
          count == 0 ? NO_DATA : sum / static_cast<double>(count);
    }
  }
  return means;
}

class Canvas {
 public:
  Canvas(std::uint32_t width, std::uint32_t height, bool colour)
      : image_{width, height, 8, colour ? PngColour::rgb : PngColour::grey, {}, {}},
        channels_(colour ? 3 : 1) {
    image_.pixels.assign(std::size_t{width} * height * channels_, GAP_LEVEL);
  }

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
  const SizedGrid& grid = *shown.grid;
  const double across_cells = static_cast<double>(grid.width()) / tile.width;
  const double down_cells = static_cast<double>(grid.height()) / tile.height;
  std::vector<CellSpacing> rows;
  for (std::int32_t y = 0; y < tile.height; ++y) {
    const std::int64_t top = first_cell(y, grid.height(), tile.height);
    const std::int64_t bottom = std::max(first_cell(y + 1, grid.height(), tile.height), top + 1);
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

PngImage preview_picture(std::span<const ShownGrid> grids, const PreviewOptions& options) {
  if (grids.empty()) throw Failure("a preview needs at least one grid");
  const SampleRange range = options.range.value_or(percentile_range(grids));
  const std::vector<TileSize> sizes = tile_sizes(grids, options);
  std::vector<std::vector<double>> means;
  bool any_nodata = false;
  for (std::size_t index = 0; index < grids.size(); ++index) {
    means.push_back(pixel_means(grids[index], sizes[index]));
    any_nodata = any_nodata || std::any_of(means.back().begin(), means.back().end(),
                                           [](double mean) { return std::isnan(mean); });
  }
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
                        sample_type_row(grids[std::size_t(index)].grid->type()).is_integer};
    const ShownGrid& shown = grids[std::size_t(index)];
    paint_tile(canvas, means[std::size_t(index)],
               tile_light(shown, means[std::size_t(index)], placed.size, range, options), placed,
               range, options);
  }
  return canvas.take();
}

}  // namespace gridkit

// What each command is asked to do, as plain values: the command line fills them in, and the
// commands take them as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/gridkit/core/preview.h"
#include "tools/gridkit/formats/grid_formats.h"
#include "tools/gridkit/formats/tiff_layout.h"

namespace gridkit {

// The formats named on the command line; a file whose format is not named is known by its name
// and its bytes.
struct FormatChoice {
  std::optional<GridFormat> every;         // --format: every grid file of the command
  std::optional<GridFormat> input;         // --from
  std::optional<GridFormat> output;        // --to
  RawShape raw;                            // --size and --layout: of every raw file
  std::optional<RawLayout> output_layout;  // --to-layout
  std::optional<std::int32_t> band;        // --band: the one band (from 1) of every grid read
  TiffChoice tiff;                         // --tiff, --tile, --compress, --bigtiff

  std::optional<GridFormat> of_input() const { return input ? input : every; }
  std::optional<GridFormat> of_output() const { return output ? output : every; }
  RawLayout layout_of_output() const { return output_layout.value_or(raw.layout); }
};

enum class GridKind { zeros, constant, impulse, checkerboard, ramp, noise, terrain };

struct MakeOptions {
  GridKind kind = GridKind::zeros;
  std::string output;
  FormatChoice formats;
  std::int16_t value = 0;  // constant's V, impulse's V, checkerboard's A
  std::int16_t other = 0;  // checkerboard's B
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::uint64_t seed = 1;
  std::int32_t noise = 0;
};

struct ConvertOptions {
  std::string input;
  std::string output;
  FormatChoice formats;
  std::optional<SampleType> type;       // --type: every value kept in this sample type
  std::optional<std::uint64_t> memory;  // --memory: the bytes it may take
  bool quiet = false;                   // -q: no progress line
};

struct SmoothOptions {
  std::string input;
  std::string output;
  std::uint64_t passes = 1;
  std::int32_t threads = 1;
  FormatChoice formats;
  gridsmooth::EdgeMode edges = gridsmooth::EdgeMode::wrap;
  std::optional<double> nodata;         // --nodata; without it, a GeoTIFF's own (or NaN for floats)
  std::optional<std::uint64_t> memory;  // --memory: the bytes it may take
  bool quiet = false;                   // -q: no progress line
};

// `smooth --out-dir`: every input smoothed into a file of its own name in one folder.
struct SmoothBatchOptions {
  std::vector<std::string> inputs;
  std::string folder;
  std::uint64_t passes = 1;
  std::int32_t threads = 1;  // in all, shared among the grids
  FormatChoice formats;
  gridsmooth::EdgeMode edges = gridsmooth::EdgeMode::wrap;
  std::optional<double> nodata;  // --nodata; without it, a GeoTIFF's own (or NaN for floats)
};

struct PreviewCommandOptions {
  std::string output;
  std::vector<std::string> inputs;
  PreviewOptions picture;
  FormatChoice formats;
  std::optional<double> nodata;         // --nodata; without it, a GeoTIFF's own (or NaN for floats)
  std::optional<std::uint64_t> memory;  // --memory: sizes the bands of rows read at a time
};

struct DiffOptions {
  std::string first;
  std::string second;
  std::string picture;  // empty: none
  FormatChoice formats;
  double tolerance = 0;  // --tolerance: the largest difference that counts as none
};

// Help or the version, asked for instead of a command.
struct ShownText {
  std::string text;
};

struct StatsOptions {
  std::vector<std::string> inputs;
  std::int32_t bins = 16;
  bool json = false;
  FormatChoice formats;
  std::optional<double> nodata;         // --nodata; without it, a GeoTIFF's own (or NaN for floats)
  std::optional<std::uint64_t> memory;  // --memory: sizes the bands of rows read at a time
};

}  // namespace gridkit

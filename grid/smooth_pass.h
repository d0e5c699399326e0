// The smoothing pass: every cell of a grid replaced by the mean of its four direct neighbours,
// for grids of any size, of 16-bit signed or unsigned, 8-bit unsigned or 32-bit floating-point
// samples, any edge mode, with or without nodata.
//
//   const GridView source{samples, width, height, SampleType::uint16};
//   smooth_pass(source, result_samples, {.edges = EdgeMode::mirror, .nodata = 0});
//
// The mean of integer samples is the sum of the four neighbours divided by 4 and truncated
// toward zero, in the samples' own type: a signed sum is rounded toward zero, an unsigned one
// (never negative) down; neither wraps. The mean of float32 samples is the float32 nearest to
// their sum in double precision divided by 4, the sum taken from zero in the order up, left,
// right, down (as a convolution visits a cross of 1/4 row by row); infinities and NaN follow
// IEEE 754, a NaN's payload excepted, which no kernel promises. The result equals the per-cell
// definition bit for bit, whichever kernel runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "grid/grid.h"

namespace gridsmooth {

enum class SampleType : std::uint8_t { int16, uint16, uint8, float32 };

inline constexpr std::size_t SAMPLE_TYPE_COUNT = 4;

// The bytes of one sample of `type`.
constexpr std::size_t sample_bytes(SampleType type) {
  switch (type) {
    case SampleType::int16:
    case SampleType::uint16: return 2;
    case SampleType::uint8: return 1;
    case SampleType::float32: return 4;
  }
  return 0;
}

// Whether this build smooths samples of `type`. float32 needs arithmetic that rounds each
// operation to its own precision, which a build whose float math runs on the x87 lacks.
bool pass_takes(SampleType type);

// Where a border cell finds a neighbour that lies outside the grid: at the far side of the grid
// (wrap, the tool's own), in the border cell itself (nearest), or in the cell one further in
// (mirror); on a side of one cell, mirror and nearest both take the cell itself. The edge mode
// changes the border rows and columns only.
enum class EdgeMode : std::uint8_t { wrap, nearest, mirror };

// A grid of `width` x `height` samples of `type`, each `sample_bytes(type)` bytes, row after
// row with no gap, in the machine's byte order. A grid with a side below 1 has no cells, and a
// pass over it writes nothing.
struct GridView {
  const void* samples;
  std::int32_t width;
  std::int32_t height;
  SampleType type;

  bool has_cells() const { return width >= 1 && height >= 1; }
  std::size_t cells() const {
    return has_cells() ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
  }
  std::size_t bytes() const { return cells() * sample_bytes(type); }
};

struct PassOptions {
  EdgeMode edges = EdgeMode::wrap;
  // Cells that hold no data: they keep their value, and every other cell becomes the mean of
  // those of its four neighbours that hold data (for integers their sum divided by their count,
  // truncated toward zero; for float32 their sum in double, in the order above, divided by their
  // count and rounded once to float32), or keeps its own value when none does.
  // Which cells the value marks:
  // - int16, uint16, uint8: those holding it, if it is a whole number in the type's range; any
  //   other value (a fraction, one out of range, an infinity, NaN) marks none.
  // - float32: NaN marks the cells that are NaN, whatever their payload; any other value is
  //   rounded to the nearest float32 and marks the cells equal to it as IEEE 754 compares (0
  //   marks both zeros); a finite value beyond float32's range marks none.
  std::optional<double> nodata;
};

// One pass from `source` into `result`, which holds as many samples and must not overlap
// `source`. Allocates nothing; uses the fastest kernel this processor runs for the grid. The
// sample type must be one that `pass_takes`; any other ends the process.
void smooth_pass(const GridView& source, void* result, const PassOptions& options = {});

// The tool's pass: its 1024 x 1024 signed grid, wrapped at the edges.
void smooth_pass(const Grid& source, Grid& result);

}  // namespace gridsmooth

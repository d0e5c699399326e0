// Grids read and written a band of rows at a time, so that a grid larger than memory can pass
// through: a row source gives a grid's description and then its rows from the top, and, where
// its input seeks, from any row; a row sink takes the rows from the top and finishes the file.
// A band of rows is a grid as wide as the whole and as high as the band, its samples in the
// machine's byte order, so that a band is what the whole-grid reader would give for those rows.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/gridkit/byte_streams.h"
#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

// What a grid file says of its grid before any row of it.
struct GridHeader {
  GridHeader(GridSize size = {}, SampleType type = SampleType::int16, std::int32_t bands = 1,
             GeoTiffTags geo = {}, std::optional<TiffLayout> tiff_layout = {})
      : size(size), type(type), bands(bands), geo(std::move(geo)), tiff_layout(tiff_layout) {}

  GridSize size;
  SampleType type;
  // Samples of a pixel: the rows hold one band each, band after band down the file's rows.
  std::int32_t bands;
  GeoTiffTags geo;
  // A TIFF's tiling and compression: the input's as read, which a TIFF written keeps.
  std::optional<TiffLayout> tiff_layout;
};

class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual const GridHeader& header() const = 0;
  // The next `count` rows, fewer only past the last row. Throws FormatRefusal where the file
  // ends before them.
  virtual SizedGrid next_rows(std::int32_t count) = 0;
  // Whether the input seeks, so that the rows can be read from any row.
  virtual bool seeks() const = 0;
  // Where it seeks: the next rows start at `row`.
  virtual void go_to_row(std::int32_t row) = 0;
  // After the last row read in order: throws FormatRefusal where the file holds more than its
  // grid, as the whole-grid reader does.
  virtual void finish() = 0;
};

class RowSink {
 public:
  virtual ~RowSink() = default;
  // The next rows, from the top: a band as wide as the grid of the header's type.
  virtual void write_rows(const SizedGrid& rows) = 0;
  // After the last row: what the format writes after the samples. The output is committed (or
  // left to nothing) by whoever opened it.
  virtual void finish() = 0;
};

// A row source of the grid in `input`, its header read and checked (FormatRefusal as the
// whole-grid reader refuses); none where the format's rows cannot be read in order (a
// Fortran-order NPY, whose rows are spread through the file), and the whole-grid reader must
// read it. A raw file has the shape `raw` gives it.
using OpenRows = std::unique_ptr<RowSource> (*)(ByteInput& input, const RawShape& raw);
// A row sink writing a grid of `header` to `output`, the header written at once; `raw_layout`
// is the layout of a raw output. Refuses (FormatRefusal) what the format cannot hold.
using CreateRows = std::unique_ptr<RowSink> (*)(ByteOutput& output, const GridHeader& header,
                                                RawLayout raw_layout);

std::unique_ptr<RowSource> open_raw_rows(ByteInput& input, const RawShape& raw);
std::unique_ptr<RowSink> create_raw_rows(ByteOutput& output, const GridHeader& header,
                                         RawLayout raw_layout);

// A row sink of `format`, which must have rows, as write_grid writes the whole grid: a sample
// type the format does not hold is refused (FormatRefusal) before anything is written.
std::unique_ptr<RowSink> create_grid_rows(GridFormat format, ByteOutput& output,
                                          const GridHeader& header, RawLayout raw_layout);

std::unique_ptr<RowSource> open_npy_rows(ByteInput& input, const RawShape& raw);
std::unique_ptr<RowSink> create_npy_rows(ByteOutput& output, const GridHeader& header,
                                         RawLayout raw_layout);

std::unique_ptr<RowSource> open_pgm_rows(ByteInput& input, const RawShape& raw);
std::unique_ptr<RowSink> create_pgm_rows(ByteOutput& output, const GridHeader& header,
                                         RawLayout raw_layout);

std::unique_ptr<RowSource> open_png_rows(ByteInput& input, const RawShape& raw);
std::unique_ptr<RowSink> create_png_rows(ByteOutput& output, const GridHeader& header,
                                         RawLayout raw_layout);

// The whole grid from its rows: what the whole-grid reader gives for the same file.
GridFile read_all_rows(RowSource& source);

}  // namespace gridkit

/*
 * Hands a grid to the reader or writer of the format already chosen, leaving detection to the
 * caller.
 */
#include "tools/gridkit/formats/grid_formats.h"

#include "tools/gridkit/formats/tiff_format.h"

namespace gridkit {

GridFile read_grid(GridFormat format, ByteView bytes, const RawShape& raw) {
  switch (format) {
    // Only read_tiff returns a whole GridFile; the others give a bare grid, paired here with empty
    // tags.
    case GridFormat::raw: return {decode_raw(bytes, raw.size, raw.layout), {}};
    case GridFormat::png: return {read_png(bytes), {}};
    case GridFormat::pgm: return {read_pgm(bytes), {}};
    case GridFormat::npy: return {read_npy(bytes), {}};
    case GridFormat::tiff: return read_tiff(bytes);
  }
  // Reached only by a value that is no enumerator, since each case returns.
  throw Failure("unknown grid format");
}

Bytes write_grid(GridFormat format, const GridFile& file, RawLayout raw_layout) {
  switch (format) {
    case GridFormat::raw: return encode_raw(file.grid, raw_layout);
    case GridFormat::png: return write_png(file.grid);
    case GridFormat::pgm: return write_pgm(file.grid);
    case GridFormat::npy: return write_npy(file.grid);
    case GridFormat::tiff: return write_tiff(file.grid, file.geo);
  }
  throw Failure("unknown grid format");
}

}  // namespace gridkit

#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

std::unique_ptr<Grid> read_grid(GridFormat format, ByteView bytes) {
  switch (format) {
    case GridFormat::raw: return read_raw(bytes);
    case GridFormat::png: return read_png(bytes);
    case GridFormat::pgm: return read_pgm(bytes);
    case GridFormat::npy: return read_npy(bytes);
  }
  throw Failure("unknown grid format");
}

Bytes write_grid(GridFormat format, const Grid& grid) {
  switch (format) {
    case GridFormat::raw: return write_raw(grid);
    case GridFormat::png: return write_png(grid);
    case GridFormat::pgm: return write_pgm(grid);
    case GridFormat::npy: return write_npy(grid);
  }
  throw Failure("unknown grid format");
}

}  // namespace gridkit

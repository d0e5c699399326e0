#include <bit>
#include <cstring>
#include <string>

#include "grid/grid_file.h"
#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

using gridsmooth::GRID_BYTES;

std::unique_ptr<Grid> read_raw(ByteView bytes) {
  // gridsmooth itself reads the first 2 MiB of a longer file; a converter that quietly dropped
  // a tail would hide a wrong file, so any other size is refused.
  if (bytes.size() != static_cast<std::size_t>(GRID_BYTES)) {
    throw FormatRefusal("has " + std::to_string(bytes.size()) + " bytes; a raw grid file has " +
                        std::to_string(GRID_BYTES));
  }
  auto grid = std::make_unique_for_overwrite<Grid>();
  std::memcpy(grid->cells, bytes.data(), GRID_BYTES);
  gridsmooth::grid_from_file_layout(*grid);
  return grid;
}

Bytes write_raw(const Grid& grid) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto* image = reinterpret_cast<const std::uint8_t*>(grid.cells);
    return Bytes(image, image + GRID_BYTES);  // the file layout is the grid's memory image
  }
  auto image = std::make_unique<Grid>(grid);
  gridsmooth::grid_to_file_layout(*image);
  Bytes bytes(GRID_BYTES);
  std::memcpy(bytes.data(), image->cells, GRID_BYTES);
  return bytes;
}

}  // namespace gridkit

// gridkit's TIFF reader on arbitrary bytes: a refusal or a grid, and a grid it accepts comes back
// whole, GeoTIFF tags and all, through its own writer; and `gridkit convert` of a .tif file.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/grid_reader_check.h"
#include "tools/gridkit/formats/tiff_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const gridkit::GridFile read = gridkit::read_tiff({data, size});
    const gridkit::Bytes written = gridkit::write_tiff(read.bands, read.geo);
    const gridkit::GridFile back = gridkit::read_tiff(written);
    FUZZ_EXPECT(back.bands == read.bands);
    // Compared as written bytes: a tag may hold a NaN, which is unequal to itself.
    FUZZ_EXPECT(gridkit::write_tiff(back.bands, back.geo) == written);
  } catch (const gridkit::FormatRefusal&) {
  }
  gridsmooth::testing::check_grid_reader(gridkit::GridFormat::tiff, {data, size});
  return 0;
}

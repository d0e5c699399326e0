// gridkit's PGM reader, and `gridkit convert` of a PGM file, on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/grid_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gridsmooth::testing::check_header_and_data(gridkit::GridFormat::pgm, {data, size});
  return 0;
}

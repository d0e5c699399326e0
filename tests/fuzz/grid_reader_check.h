// What a grid reader owes arbitrary bytes: a grid or a FormatRefusal, nothing else; and what
// `gridkit convert` owes a file of them: that very grid written whole, or no output at all.
#pragma once

#include "tools/gridkit/formats/grid_formats.h"

namespace gridsmooth::testing {

// The bytes as a file of `format`.
void check_grid_reader(gridkit::GridFormat format, gridkit::ByteView bytes);

// The bytes as they are, and followed by a grid's worth of data made of them: a header the
// fuzzer finds becomes a whole file without the fuzzer having to write 2 MiB.
void check_header_and_data(gridkit::GridFormat format, gridkit::ByteView bytes);

}  // namespace gridsmooth::testing

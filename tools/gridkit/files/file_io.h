// Whole files in and out. Every output is written beside its final name and renamed into
// place, so a failed run leaves no partial file and the old content stays as it was.
#pragma once

#include <string>

#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

// Refuses files larger than any grid file could be (a device such as /dev/zero never ends).
inline constexpr std::size_t LARGEST_INPUT = 64u << 20;

Bytes read_file(const std::string& path);

// A regular file (or a new one) is replaced whole by rename; a device or pipe that already
// exists, such as /dev/stdout, is written to directly.
void write_file(const std::string& path, ByteView bytes);

}  // namespace gridkit

// Which format a grid file is in. A format named on the command line always decides; otherwise
// a name with a format's extension is that format, and any other name (`-` among them) is known
// by the file's first bytes, raw where they are no known signature.
#pragma once

#include <optional>
#include <string_view>

#include "tools/gridkit/formats/grid_formats.h"

namespace gridkit {

// The grid in a file's bytes. The signatures known are PNG's, PGM's, NPY's and TIFF's. A file
// whose bytes contradict its name's extension, or of a format gridkit does not read (JPEG,
// GIF, ...), is refused with a FormatRefusal naming what it is.
// A raw file has the shape `raw` gives it.
GridFile read_grid_file(std::string_view name, ByteView bytes, std::optional<GridFormat> named,
                        const RawShape& raw);

// The format an output is written in; a name with the extension of a format gridkit does not
// write (.jpg, .gif, ...) is refused, listing the ones it does.
GridFormat output_format(std::string_view name, std::optional<GridFormat> named);

// A picture is always a PNG: a name with another format's extension is refused.
void check_picture_name(std::string_view name);

}  // namespace gridkit

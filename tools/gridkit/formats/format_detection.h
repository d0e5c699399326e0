// Which format a grid file is in. A format named on the command line always decides; otherwise
// a name with a format's extension is that format, and any other name (`-` among them) is known
// by the file's first bytes, raw where they are no known signature. Names are the business of
// the commands: these take the extension alone, empty for a name without one.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "tools/gridkit/formats/grid_rows.h"

namespace gridkit {

// The grid in a file's bytes. A file whose bytes contradict its extension, or of a format
// gridkit does not read (JPEG, GIF, ...), is refused with a FormatRefusal naming what it is.
// A raw file has the shape `raw` gives it.
GridFile read_grid_file(std::string_view extension, ByteView bytes, std::optional<GridFormat> named,
                        const RawShape& raw);

// A row source of the grid in `input`, whose format is found as read_grid_file finds it; none
// where that format is read only whole. `input` must seek.
std::unique_ptr<RowSource> open_grid_rows(std::string_view extension, ByteInput& input,
                                          std::optional<GridFormat> named, const RawShape& raw);

// The format an output is written in: raw only when named so, by one of raw's extensions or by
// none; any other extension that is not a format gridkit writes is refused (FormatRefusal),
// listing the ones it writes.
GridFormat output_format_of_extension(std::string_view extension, std::optional<GridFormat> named);

// A picture is always a PNG: an extension of another format is refused (FormatRefusal).
void check_picture_extension(std::string_view extension);

}  // namespace gridkit

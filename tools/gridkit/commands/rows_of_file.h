// A grid file read a band of rows at a time where it can be: a file that seeks, in a format
// read in rows. `stats` and `preview` read a grid of any size so, in bounded memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/gridkit/commands/command_options.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/files/input_stream.h"
#include "tools/gridkit/files/resource_failure.h"
#include "tools/gridkit/formats/grid_rows.h"

namespace gridkit {

struct RowsOfFile {
  std::string shown;  // the file's name in messages
  std::unique_ptr<InputStream> input;
  std::unique_ptr<RowSource> source;
  std::int32_t band_rows;  // read at a time: at most 16M of them or half of `memory`, at least one
};

// None where the file is to be read whole: a pipe, or a format read only whole. Failures name
// the file.
std::optional<RowsOfFile> rows_of_file(const std::string& path, const FormatChoice& formats,
                                       std::optional<std::uint64_t> memory);

// `work()`, a refusal or a failure of the system while it reads the rows named with the file.
template <typename Work>
auto reading_rows(const std::string& shown, Work work) {
  return on_file(shown, "cannot read", [&] { return named_in_refusal(shown, work); });
}

}  // namespace gridkit

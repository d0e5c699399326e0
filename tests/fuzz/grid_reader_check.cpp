#include "tests/fuzz/grid_reader_check.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "tests/support/temp_folder.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridsmooth::testing {
namespace {

using gridkit::Bytes;
using gridkit::ByteView;
using gridkit::GridFormat;
using testing::TempFolder;

constexpr std::string_view FILE_NAME = "grid";

const TempFolder& input_folder() {
  static const TempFolder folder;
  return folder;
}

const TempFolder& output_folder() {
  static const TempFolder folder;
  return folder;
}

// The grid, or none for a refusal; anything else thrown escapes, and libFuzzer reports it.
std::optional<gridkit::SizedGrid> read_or_refuse(std::optional<GridFormat> format, ByteView bytes) {
  try {
    return gridkit::read_grid_file(gridkit::extension_of(FILE_NAME), bytes, format, {})
        .bands.first();
  } catch (const gridkit::FormatRefusal&) {
    return std::nullopt;
  }
}

bool converts(GridFormat format) {
  try {
    gridkit::save_grid(output_folder().file(FILE_NAME), format,
                       gridkit::load_grid(input_folder().file(FILE_NAME), format, {}),
                       gridkit::FormatChoice{});
    return true;
  } catch (const gridkit::Failure&) {
    return false;
  }
}

std::ptrdiff_t entries_of_output_folder() {
  const std::filesystem::directory_iterator entries(output_folder().path());
  return std::distance(begin(entries), end(entries));
}

}  // namespace

void check_grid_reader(GridFormat format, ByteView bytes) {
  const std::optional<gridkit::SizedGrid> grid = read_or_refuse(format, bytes);
  // Every reader needs its format's signature, so a file it reads is known by its bytes too.
  const std::optional<gridkit::SizedGrid> known_by_bytes = read_or_refuse(std::nullopt, bytes);
  FUZZ_EXPECT(!grid || known_by_bytes == grid);

  input_folder().write(FILE_NAME,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::filesystem::remove(output_folder().file(FILE_NAME));
  FUZZ_EXPECT(converts(format) == grid.has_value());
  if (!grid) {
    FUZZ_EXPECT(entries_of_output_folder() == 0);
    return;
  }
  // Only the output itself, no file it was written through; and it reads as the same grid.
  FUZZ_EXPECT(entries_of_output_folder() == 1);
  const Bytes written = gridkit::read_input(output_folder().file(FILE_NAME)).bytes;
  FUZZ_EXPECT(read_or_refuse(format, written) == grid);
}

void check_header_and_data(GridFormat format, ByteView bytes) {
  fuzz_trace() = "the input as it is";
  check_grid_reader(format, bytes);
  if (bytes.empty()) return;
  // The input's bytes over and over, so that the data's values come from the fuzzer too;
  // copied in doubling blocks, as byte by byte would take most of the fuzzer's time.
  const std::size_t total = bytes.size() + GRID_BYTES;
  Bytes grown(total);
  std::copy(bytes.begin(), bytes.end(), grown.begin());
  for (std::size_t filled = bytes.size(); filled < total; filled *= 2) {
    std::copy_n(grown.begin(), std::min(filled, total - filled), grown.begin() + filled);
  }
  fuzz_trace() =
      "the input followed by its bytes over and over, " + std::to_string(GRID_BYTES) + " of them";
  check_grid_reader(format, grown);
}

}  // namespace gridsmooth::testing

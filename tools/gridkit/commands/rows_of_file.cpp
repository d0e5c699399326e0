/*
 * Opens a grid file together with its row source inside reading_rows, and sizes the band from the
 * bytes of a row and the memory bound.
 */
#include "tools/gridkit/commands/rows_of_file.h"

#include <algorithm>

#include "tools/gridkit/commands/grid_memory.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

namespace {

constexpr std::uint64_t BAND_BYTES = std::uint64_t{16} << 20;

std::int32_t band_rows(const GridHeader& header, std::optional<std::uint64_t> memory) {
  const std::uint64_t row_bytes = std::uint64_t(header.size.width) * sample_bytes(header.type);
  const std::uint64_t band_bytes = std::min(BAND_BYTES, memory_for_rows(memory_bound(memory)));
  // Rows of 4000000 bytes give 16777216 / 4000000 = 4 to a band. A row larger than the band still
  // gets 1, and the height as upper limit keeps the cast in range.
  return static_cast<std::int32_t>(
      std::clamp<std::uint64_t>(band_bytes / row_bytes, 1, std::uint64_t(header.size.height)));
}

}  // namespace

std::optional<RowsOfFile> rows_of_file(const std::string& path, const FormatChoice& formats,
                                       std::optional<std::uint64_t> memory) {
  const std::string shown = shown_name(path, STANDARD_INPUT);
  return reading_rows(shown, [&]() -> std::optional<RowsOfFile> {
    auto input = std::make_unique<InputStream>(path);
    if (!input->size()) return std::nullopt;
    // The stream is on the heap, so the reference passed here stays valid when `input` moves into
    // the result.
    std::unique_ptr<RowSource> source =
        open_grid_rows(extension_of(path), *input, formats.of_input(), formats.raw);
    if (source == nullptr) return std::nullopt;
    const std::int32_t rows = band_rows(source->header(), memory);
    return RowsOfFile{shown, std::move(input), std::move(source), rows};
  });
}

}  // namespace gridkit

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/failure_report.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/grid_memory.h"
#include "tools/gridkit/commands/standard_output.h"
#include "tools/gridkit/commands/stats_report.h"
#include "tools/gridkit/core/row_stats.h"
#include "tools/gridkit/files/input_stream.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/resource_failure.h"
#include "tools/gridkit/formats/format_detection.h"

namespace gridkit {

namespace {

constexpr std::uint64_t BAND_BYTES = std::uint64_t{16} << 20;  // of the rows read at a time

// Rows of `row_bytes` read at a time: a band within the memory for rows, at least a row.
std::int32_t band_rows(std::uint64_t row_bytes, std::int32_t height,
                       std::optional<std::uint64_t> memory) {
  const std::uint64_t band_bytes = std::min(BAND_BYTES, memory_for_rows(memory_bound(memory)));
  return static_cast<std::int32_t>(
      std::clamp<std::uint64_t>(band_bytes / row_bytes, 1, std::uint64_t(height)));
}

// The bands reported, from 0, of a file of `count`: all of them, or the one --band takes.
std::vector<std::size_t> reported_bands(std::size_t count, std::optional<std::int32_t> band,
                                        const std::string& path) {
  if (!band) {
    std::vector<std::size_t> all(count);
    for (std::size_t index = 0; index < all.size(); ++index) all[index] = index;
    return all;
  }
  if (*band < 1 || std::size_t(*band) > count) {
    throw Failure(shown_name(path, STANDARD_INPUT) + ": has " +
                  (count == 1 ? "one band" : std::to_string(count) + " bands") + ": no band " +
                  std::to_string(*band));
  }
  return {std::size_t(*band) - 1};
}

// What the file says of itself, and the figures of the bands reported: `band_stats(index)`.
template <typename BandStatsOf>
FileReport described(const std::string& path, const GridHeader& header, const StatsOptions& options,
                     BandStatsOf band_stats) {
  FileReport report{.path = path,
                    .error = {},
                    .size = header.size,
                    .type = header.type,
                    .bands_in_file = header.bands,
                    .nodata = chosen_nodata(header.type, header.geo, options.nodata, path),
                    .geotransform = geotransform_of(header.geo),
                    .projection = stated_projection(header.geo),
                    .bands = {}};
  for (const std::size_t index :
       reported_bands(std::size_t(header.bands), options.formats.band, path)) {
    report.bands.push_back(
        {static_cast<std::int32_t>(index) + 1, band_stats(index, options.bins, report.nodata)});
  }
  return report;
}

// A file that seeks, in a format read in rows, is read a band of rows at a time: a grid of any
// size in bounded memory, with the figures of the whole grid. None leaves it to the whole read.
std::optional<FileReport> report_from_rows(const std::string& path, const StatsOptions& options) {
  const std::string shown = shown_name(path, STANDARD_INPUT);
  return on_file(shown, "cannot read", [&]() -> std::optional<FileReport> {
    InputStream input(path);
    if (!input.size()) return std::nullopt;
    return named_in_refusal(shown, [&]() -> std::optional<FileReport> {
      const std::unique_ptr<RowSource> source = open_grid_rows(
          extension_of(path), input, options.formats.of_input(), options.formats.raw);
      if (source == nullptr) return std::nullopt;
      const GridHeader& header = source->header();
      const std::int32_t rows =
          band_rows(std::uint64_t(header.size.width) * sample_bytes(header.type),
                    header.size.height, options.memory);
      std::optional<std::vector<GridStats>> all;
      return described(path, header, options,
                       [&](std::size_t index, std::int32_t bins, std::optional<double> nodata) {
                         if (!all) all = stats_of_rows(*source, rows, bins, nodata);
                         return (*all)[index];
                       });
    });
  });
}

FileReport file_report(const std::string& path, const StatsOptions& options) {
  if (std::optional<FileReport> streamed = report_from_rows(path, options)) return *streamed;
  const GridFile file = load_grid(path, options.formats.of_input(), options.formats.raw);
  const GridHeader header{file.bands.size(), file.bands.type(),
                          static_cast<std::int32_t>(file.bands.count()), file.geo};
  return described(path, header, options,
                   [&](std::size_t index, std::int32_t bins, std::optional<double> nodata) {
                     return grid_stats(file.bands[index], bins, nodata);
                   });
}

}  // namespace

// Every input is read before anything is printed, so that the report is whole: a file that
// cannot be read is named on standard error, and in JSON has an entry that says why.
int run_command(const StatsOptions& options) {
  std::vector<FileReport> reports;
  bool failed = false;
  for (const std::string& input : options.inputs) {
    try {
      reports.push_back(file_report(input, options));
    } catch (const Failure& failure) {
      failed = true;
      report_failure(failure.what());
      FileReport unread;
      unread.path = input;
      unread.error = failure.what();
      reports.push_back(std::move(unread));
    }
  }
  std::string text;
  if (options.json) {
    text = json_report(reports);
  } else {
    for (const FileReport& report : reports) {
      if (report.error.empty()) text += text_report(report);
    }
  }
  print(text);
  return failed ? EXIT_TROUBLE : 0;
}

}  // namespace gridkit

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/failure_report.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/rows_of_file.h"
#include "tools/gridkit/commands/standard_output.h"
#include "tools/gridkit/commands/stats_report.h"
#include "tools/gridkit/core/row_stats.h"
#include "tools/gridkit/files/named_descriptor.h"

namespace gridkit {

namespace {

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
  const std::optional<RowsOfFile> rows = rows_of_file(path, options.formats, options.memory);
  if (!rows) return std::nullopt;
  return reading_rows(rows->shown, [&] {
    std::optional<std::vector<GridStats>> all;
    return described(path, rows->source->header(), options,
                     [&](std::size_t index, std::int32_t bins, std::optional<double> nodata) {
                       if (!all) all = stats_of_rows(*rows->source, rows->band_rows, bins, nodata);
                       return (*all)[index];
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

#include <string>
#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/failure_report.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/standard_output.h"
#include "tools/gridkit/commands/stats_report.h"
#include "tools/gridkit/files/named_descriptor.h"

namespace gridkit {

namespace {

// The bands reported, from 0: all of them, or the one --band takes.
std::vector<std::size_t> reported_bands(const GridFile& file, std::optional<std::int32_t> band,
                                        const std::string& path) {
  if (!band) {
    std::vector<std::size_t> all(file.bands.count());
    for (std::size_t index = 0; index < all.size(); ++index) all[index] = index;
    return all;
  }
  if (*band < 1 || std::size_t(*band) > file.bands.count()) {
    const std::size_t count = file.bands.count();
    throw Failure(shown_name(path, STANDARD_INPUT) + ": has " +
                  (count == 1 ? "one band" : std::to_string(count) + " bands") + ": no band " +
                  std::to_string(*band));
  }
  return {std::size_t(*band) - 1};
}

FileReport file_report(const std::string& path, const StatsOptions& options) {
  const GridFile file = load_grid(path, options.formats.of_input(), options.formats.raw);
  FileReport report{.path = path,
                    .error = {},
                    .size = file.bands.size(),
                    .type = file.bands.type(),
                    .bands_in_file = static_cast<std::int32_t>(file.bands.count()),
                    .nodata = chosen_nodata(file, options.nodata, path),
                    .geotransform = geotransform_of(file.geo),
                    .projection = stated_projection(file.geo),
                    .bands = {}};
  for (const std::size_t index : reported_bands(file, options.formats.band, path)) {
    report.bands.push_back({static_cast<std::int32_t>(index) + 1,
                            grid_stats(file.bands[index], options.bins, report.nodata)});
  }
  return report;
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

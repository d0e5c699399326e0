#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/failure_report.h"
#include "tools/gridkit/commands/grid_files.h"
#include "tools/gridkit/commands/standard_output.h"
#include "tools/gridkit/core/grid_stats.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/formats/quoted_text.h"

namespace gridkit {

namespace {

constexpr int BAR_WIDTH = 40;

// A whole number as JSON's integer, any other value as a float.
nlohmann::ordered_json json_number(double value) {
  constexpr double WHOLE_LIMIT = 9007199254740992.0;  // 2^53: every whole double below is exact
  if (std::trunc(value) == value && std::abs(value) < WHOLE_LIMIT) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}
// The name heads its lines with its control bytes spelled out, as in messages: a name cannot
// drive the terminal or break the report's lines.
std::string text_report(const std::string& path, const GridStats& stats) {
  std::string report = printable_line(path) + "\n";
  if (stats.nodata_cells > 0) {
    report +=
        formatted("  nodata in %lld of %lld cells\n", static_cast<long long>(stats.nodata_cells),
                  static_cast<long long>(stats.nodata_cells + stats.data_cells));
  }
  if (stats.data_cells == 0) return report;
  report += formatted("  minimum %s, maximum %s, mean %.2f, standard deviation %.2f\n",
                      number_text(stats.minimum).c_str(), number_text(stats.maximum).c_str(),
                      stats.mean, stats.standard_deviation);
  std::int64_t fullest = 1;
  for (const HistogramBin& bin : stats.histogram) fullest = std::max(fullest, bin.count);
  for (const HistogramBin& bin : stats.histogram) {
    const auto bar = static_cast<std::size_t>((bin.count * BAR_WIDTH + fullest - 1) / fullest);
    report += formatted("  %6s .. %6s %8lld %s\n", number_text(bin.low).c_str(),
                        number_text(bin.high).c_str(), static_cast<long long>(bin.count),
                        std::string(bar, '#').c_str());
  }
  return report;
}

nlohmann::ordered_json json_report(const std::string& path, const GridStats& stats) {
  nlohmann::ordered_json histogram = nlohmann::ordered_json::array();
  for (const HistogramBin& bin : stats.histogram) {
    histogram.push_back(
        {{"low", json_number(bin.low)}, {"high", json_number(bin.high)}, {"count", bin.count}});
  }
  // Without a cell of data there is no minimum, maximum, mean or spread.
  const auto of_data = [&](auto value) {
    return stats.data_cells > 0 ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
  };
  return {{"file", path},
          {"minimum", of_data(json_number(stats.minimum))},
          {"maximum", of_data(json_number(stats.maximum))},
          {"mean", of_data(stats.mean)},
          {"standard_deviation", of_data(stats.standard_deviation)},
          {"data_cells", stats.data_cells},
          {"nodata_cells", stats.nodata_cells},
          {"histogram", histogram}};
}

}  // namespace

struct FileStats {
  const std::string* path;
  GridStats stats;
};

// Every input is read before anything is printed, so that the report is whole: a file that
// cannot be read is named on standard error and left out.
int run_command(const StatsOptions& options) {
  std::vector<FileStats> all;
  bool failed = false;
  for (const std::string& input : options.inputs) {
    try {
      const GridFile file = load_one_band(input, options.formats.of_input(), options.formats.raw,
                                          options.formats.band);
      all.push_back({&input, grid_stats(file.bands.first(), options.bins,
                                        chosen_nodata(file, options.nodata, input))});
    } catch (const Failure& failure) {
      failed = true;
      report_failure(failure.what());
    }
  }
  std::string report;
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const FileStats& file : all) {
    if (options.json) {
      files.push_back(json_report(*file.path, file.stats));
    } else {
      report += text_report(*file.path, file.stats);
    }
  }
  // A name that is not UTF-8 (names are bytes) keeps its valid parts; each invalid byte becomes
  // U+FFFD, so the output is always valid JSON.
  if (options.json) {
    report = files.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  }
  print(report);
  return failed ? EXIT_TROUBLE : 0;
}

}  // namespace gridkit

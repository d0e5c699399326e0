#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/core/grid_stats.h"
#include "tools/gridkit/files/grid_files.h"

namespace gridkit {

namespace {

constexpr int BAR_WIDTH = 40;

void print_text(const std::string& path, const GridStats& stats) {
  std::printf("%s\n  minimum %d, maximum %d, mean %.2f, standard deviation %.2f\n", path.c_str(),
              stats.minimum, stats.maximum, stats.mean, stats.standard_deviation);
  std::int64_t fullest = 1;
  for (const HistogramBin& bin : stats.histogram) fullest = std::max(fullest, bin.count);
  for (const HistogramBin& bin : stats.histogram) {
    const auto bar = static_cast<int>((bin.count * BAR_WIDTH + fullest - 1) / fullest);
    std::printf("  %6d .. %6d %8lld %s\n", bin.low, bin.high, static_cast<long long>(bin.count),
                std::string(static_cast<std::size_t>(bar), '#').c_str());
  }
}

std::string json_string(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

void print_json(const std::string& path, const GridStats& stats, bool last) {
  std::printf(
      "  {\"file\": %s, \"minimum\": %d, \"maximum\": %d, \"mean\": %.6f, "
      "\"standard_deviation\": %.6f, \"histogram\": [",
      json_string(path).c_str(), stats.minimum, stats.maximum, stats.mean,
      stats.standard_deviation);
  for (std::size_t index = 0; index < stats.histogram.size(); ++index) {
    const HistogramBin& bin = stats.histogram[index];
    std::printf("%s{\"low\": %d, \"high\": %d, \"count\": %lld}", index == 0 ? "" : ", ", bin.low,
                bin.high, static_cast<long long>(bin.count));
  }
  std::printf("]}%s\n", last ? "" : ",");
}

}  // namespace

// Every input is read before anything is printed, so a bad file gives no half report.
int run_command(const StatsOptions& options) {
  std::vector<GridStats> all;
  for (const std::string& input : options.inputs) {
    all.push_back(grid_stats(*load_grid(input, options.formats.of_input()), options.bins));
  }
  if (options.json) std::printf("[\n");
  for (std::size_t index = 0; index < all.size(); ++index) {
    if (options.json) {
      print_json(options.inputs[index], all[index], index + 1 == all.size());
    } else {
      print_text(options.inputs[index], all[index]);
    }
  }
  if (options.json) std::printf("]\n");
  return 0;
}

}  // namespace gridkit

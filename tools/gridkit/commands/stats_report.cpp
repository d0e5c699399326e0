#include "tools/gridkit/commands/stats_report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "tools/gridkit/commands/standard_output.h"
#include "tools/gridkit/formats/quoted_text.h"

namespace gridkit {

namespace {

constexpr int BAR_WIDTH = 40;

std::string_view model_word(ModelType model) {
  switch (model) {
    case ModelType::projected: return "projected";
    case ModelType::geographic: return "geographic";
    case ModelType::geocentric: return "geocentric";
    case ModelType::other: break;
  }
  return "";
}

std::string_view area_or_point(const StatedProjection& projection) {
  return projection.pixel_is_point ? "Point" : "Area";
}

// A map coordinate or a step between cells, whose every digit counts: the shortest text that
// reads back as the double, without an exponent where one is not needed (500000, 0.001).
std::string coefficient_text(double value) {
  constexpr double FIXED_LOW = 1e-6;
  constexpr double FIXED_HIGH = 1e16;
  const bool fixed = value == 0 || (std::abs(value) >= FIXED_LOW && std::abs(value) < FIXED_HIGH);
  char text[64];
  const auto end =
      fixed ? std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed)
            : std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, end.ptr);
}

// The file's shape and georeferencing, a line each. Text from the file is shown with its control
// bytes spelled out, as names are: it cannot drive the terminal or break the report's lines.
std::string description_lines(const FileReport& report) {
  std::string lines = formatted("  %d x %d %s, %d band%s", report.size.width, report.size.height,
                                std::string(sample_type_row(report.type).name).c_str(),
                                report.bands_in_file, report.bands_in_file == 1 ? "" : "s");
  if (report.nodata) lines += ", nodata " + number_text(*report.nodata);
  lines += "\n";
  if (const std::optional<GeoTransform>& transform = report.geotransform) {
    lines += "  geotransform";
    for (const double coefficient : *transform) lines += " " + coefficient_text(coefficient);
    lines += "\n";
  }
  if (const std::optional<StatedProjection>& projection = report.projection) {
    lines += "  projection";
    if (projection->epsg) lines += formatted(" EPSG:%d", *projection->epsg);
    if (!projection->citation.empty()) lines += " \"" + printable_line(projection->citation) + "\"";
    if (projection->model != ModelType::other)
      lines += ", " + std::string(model_word(projection->model));
    if (!projection->unit_name.empty()) lines += ", in " + projection->unit_name;
    lines += projection->pixel_is_point ? ", pixel is point\n" : ", pixel is area\n";
  }
  return lines;
}

std::string stats_lines(const GridStats& stats, const std::string& indent) {
  std::string lines;
  if (stats.nodata_cells > 0) {
    lines += indent + formatted("nodata in %lld of %lld cells\n",
                                static_cast<long long>(stats.nodata_cells),
                                static_cast<long long>(stats.nodata_cells + stats.data_cells));
  }
  if (stats.data_cells == 0) return lines;
  lines +=
      indent + formatted("minimum %s, maximum %s, mean %.2f, standard deviation %.2f\n",
                         number_text(stats.minimum).c_str(), number_text(stats.maximum).c_str(),
                         stats.mean, stats.standard_deviation);
  std::int64_t fullest = 1;
  for (const HistogramBin& bin : stats.histogram) fullest = std::max(fullest, bin.count);
  for (const HistogramBin& bin : stats.histogram) {
    const auto bar = static_cast<std::size_t>((bin.count * BAR_WIDTH + fullest - 1) / fullest);
    lines += indent + formatted("%6s .. %6s %8lld %s\n", number_text(bin.low).c_str(),
                                number_text(bin.high).c_str(), static_cast<long long>(bin.count),
                                std::string(bar, '#').c_str());
  }
  return lines;
}

// A whole number as JSON's integer, any other value as a float; NaN and the infinities, which
// JSON has no number for, as the texts GDAL's JSON gives them.
nlohmann::ordered_json json_number(double value) {
  constexpr double WHOLE_LIMIT = 9007199254740992.0;  // 2^53: every whole double below is exact
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (std::trunc(value) == value && std::abs(value) < WHOLE_LIMIT) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

nlohmann::ordered_json json_band(const BandStats& band) {
  const GridStats& stats = band.stats;
  nlohmann::ordered_json histogram = nlohmann::ordered_json::array();
  for (const HistogramBin& bin : stats.histogram) {
    histogram.push_back(
        {{"low", json_number(bin.low)}, {"high", json_number(bin.high)}, {"count", bin.count}});
  }
  // Without a cell of data there is no minimum, maximum, mean or spread.
  const auto of_data = [&](auto value) {
    return stats.data_cells > 0 ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
  };
  return {{"band", band.band},
          {"minimum", of_data(json_number(stats.minimum))},
          {"maximum", of_data(json_number(stats.maximum))},
          {"mean", of_data(stats.mean)},
          {"standard_deviation", of_data(stats.standard_deviation)},
          {"data_cells", stats.data_cells},
          {"nodata_cells", stats.nodata_cells},
          {"histogram", histogram}};
}

nlohmann::ordered_json json_projection(const StatedProjection& projection) {
  const auto or_null = [](const auto& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
  };
  const auto text_or_null = [](std::string_view text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
  };
  return {{"epsg", or_null(projection.epsg)},
          {"citation", text_or_null(projection.citation)},
          {"model", text_or_null(model_word(projection.model))},
          {"unit", text_or_null(projection.unit_name)},
          {"unit_size", or_null(projection.unit_size)}};
}

nlohmann::ordered_json json_file(const FileReport& report) {
  if (!report.error.empty()) return {{"file", report.path}, {"error", report.error}};
  nlohmann::ordered_json file = {
      {"file", report.path},
      {"width", report.size.width},
      {"height", report.size.height},
      {"sample_type", sample_type_row(report.type).name},
      {"band_count", report.bands_in_file},
      {"nodata", report.nodata ? json_number(*report.nodata) : nlohmann::ordered_json()}};
  if (report.geotransform) file["geotransform"] = *report.geotransform;
  if (report.projection) {
    file["projection"] = json_projection(*report.projection);
    file["area_or_point"] = area_or_point(*report.projection);
  }
  nlohmann::ordered_json bands = nlohmann::ordered_json::array();
  for (const BandStats& band : report.bands) bands.push_back(json_band(band));
  file["bands"] = std::move(bands);
  return file;
}

}  // namespace

std::string text_report(const FileReport& report) {
  std::string text = printable_line(report.path) + "\n" + description_lines(report);
  if (report.bands.size() == 1 && report.bands_in_file == 1) {
    return text + stats_lines(report.bands.front().stats, "  ");
  }
  for (const BandStats& band : report.bands) {
    text += formatted("  band %d\n", band.band) + stats_lines(band.stats, "    ");
  }
  return text;
}

std::string json_report(const std::vector<FileReport>& reports) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const FileReport& report : reports) files.push_back(json_file(report));
  // A name or a citation that is not UTF-8 (names are bytes) keeps its valid parts; each invalid
  // byte becomes U+FFFD, so the output is always valid JSON.
  return files.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace gridkit

// What `stats` says of a file: its shape, sample type, nodata value and georeferencing, and the
// statistics of each band; or why it could not be read. As text for people, or as JSON in the
// spirit of GDAL's own (`gdalinfo -json`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/gridkit/core/grid_stats.h"
#include "tools/gridkit/formats/georeferencing.h"
#include "tools/gridkit/grid/grid_size.h"
#include "tools/gridkit/grid/sample_types.h"

namespace gridkit {

struct BandStats {
  std::int32_t band;  // from 1, as GDAL counts
  GridStats stats;
};

struct FileReport {
  std::string path;
  std::string error;  // when not empty, the file could not be read and nothing else is known
  GridSize size{0, 0};
  SampleType type = SampleType::int16;
  std::int32_t bands_in_file = 0;
  std::optional<double> nodata;
  std::optional<GeoTransform> geotransform;
  std::optional<StatedProjection> projection;
  std::vector<BandStats> bands;  // those reported: all of the file's, or the one --band takes
};

std::string text_report(const FileReport& report);
// One JSON array of an object for each file; always valid JSON, whatever bytes a name holds.
std::string json_report(const std::vector<FileReport>& reports);

}  // namespace gridkit

#include "tools/gridkit/formats/grid_formats.h"

#include <algorithm>
#include <cctype>

namespace gridkit {

namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

GridFormat format_from_name(std::string_view path) {
  if (ends_with_ignoring_case(path, ".png")) return GridFormat::png;
  if (ends_with_ignoring_case(path, ".pgm")) return GridFormat::pgm;
  if (ends_with_ignoring_case(path, ".npy")) return GridFormat::npy;
  return GridFormat::raw;
}

std::unique_ptr<Grid> read_grid(GridFormat format, ByteView bytes) {
  switch (format) {
    case GridFormat::raw: return read_raw(bytes);
    case GridFormat::png: return read_png(bytes);
    case GridFormat::pgm: return read_pgm(bytes);
    case GridFormat::npy: return read_npy(bytes);
  }
  throw Failure("unknown grid format");
}

Bytes write_grid(GridFormat format, const Grid& grid) {
  switch (format) {
    case GridFormat::raw: return write_raw(grid);
    case GridFormat::png: return write_png(grid);
    case GridFormat::pgm: return write_pgm(grid);
    case GridFormat::npy: return write_npy(grid);
  }
  throw Failure("unknown grid format");
}

}  // namespace gridkit

/*
 * Names raw layouts and moves grids to and from their bytes. Names are parsed by comparing them
 * with the generated name of each layout, so the two directions cannot drift apart. Decoding
 * copies the bytes and then puts them in the machine's order; encoding converts the sample type
 * first and swaps the bytes last.
 */
#include "tools/gridkit/grid/raw_layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/gridkit/failure.h"
#include "tools/gridkit/grid/sample_conversion.h"

namespace gridkit {

namespace {

std::vector<RawLayout> every_layout() {
  std::vector<RawLayout> layouts;
  for (const SampleTypeRow& row : sample_type_rows()) {
    layouts.push_back({row.type, std::endian::little});
    // A one-byte type is listed once, as little-endian, because order means nothing to it. Its
    // name has no suffix, and parsing it gives the little-endian layout.
    if (sample_bytes(row.type) > 1) layouts.push_back({row.type, std::endian::big});
  }
  return layouts;
}

}  // namespace

std::string raw_layout_name(RawLayout layout) {
  const std::string word(sample_type_row(layout.type).raw_word);
  if (sample_bytes(layout.type) == 1) return word;
  return word + (layout.order == std::endian::little ? "le" : "be");
}

std::string raw_layout_names(std::string_view separator) {
  std::string names;
  for (const RawLayout layout : every_layout()) {
    names += (names.empty() ? "" : std::string(separator)) + raw_layout_name(layout);
  }
  return names;
}

RawLayout parse_raw_layout(std::string_view name) {
  for (const RawLayout layout : every_layout()) {
    if (raw_layout_name(layout) == name) return layout;
  }
  throw Failure("'" + std::string(name) + "' is not a raw layout; the layouts are " +
                raw_layout_names(", "));
}

void match_byte_order(SizedGrid& grid, std::endian order) {
  const std::size_t width = sample_bytes(grid.type());
  if (width == 1 || order == std::endian::native) return;
  const std::span<std::uint8_t> bytes = grid.bytes();
  // Each sample is reversed in place: the bytes 01 02 become 02 01, which a little-endian machine
  // reads as 258. The grid's length is a whole number of samples, so the last step ends exactly at
  // the end.
  for (std::size_t at = 0; at < bytes.size(); at += width) {
    std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + width));
  }
}

std::uint64_t raw_grid_bytes(GridSize size, RawLayout layout) {
  return size.cells() * sample_bytes(layout.type);
}

std::string raw_grid_bytes_told(GridSize size, RawLayout layout) {
  return "a raw " + std::to_string(size.width) + " x " + std::to_string(size.height) +
         " grid has " + std::to_string(raw_grid_bytes(size, layout)) +
         " (give its size with --size WIDTHxHEIGHT)";
}

void refuse_raw_length(std::uint64_t length, GridSize size, RawLayout layout) {
  throw FormatRefusal("has " + std::to_string(length) + " bytes; " +
                      raw_grid_bytes_told(size, layout));
}

SizedGrid decode_raw(ByteView bytes, GridSize size, RawLayout layout) {
  // The length must match before the grid is made and copied into; 1201 x 1201 samples of 2 bytes
  // need exactly 2884802 bytes.
  if (bytes.size() != raw_grid_bytes(size, layout)) refuse_raw_length(bytes.size(), size, layout);
  SizedGrid grid(size, layout.type);
  std::memcpy(grid.bytes().data(), bytes.data(), bytes.size());
  match_byte_order(grid, layout.order);
  return grid;
}

bool is_held_as(const SizedGrid& grid, RawLayout layout) {
  return grid.type() == layout.type &&
         (sample_bytes(layout.type) == 1 || layout.order == std::endian::native);
}

Bytes encode_raw(const SizedGrid& grid, RawLayout layout) {
  // A grid of its own, so the swap below leaves the caller's samples alone. After the swap its
  // bytes are fit only for output, not for reading as values.
  SizedGrid stored = stored_as(grid, layout.type);
  match_byte_order(stored, layout.order);
  return Bytes(stored.bytes().begin(), stored.bytes().end());
}

}  // namespace gridkit

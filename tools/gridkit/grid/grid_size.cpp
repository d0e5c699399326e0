/*
 * Checks the sides of a grid, whether they come from a file or from text, before they are narrowed
 * to 32 bits. Text is split and read as numbers, then put through the same side check as a file's
 * numbers.
 */
#include "tools/gridkit/grid/grid_size.h"

#include <charconv>
#include <string>

namespace gridkit {

namespace {

std::string size_text(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

[[noreturn]] void refuse_size_text(std::string_view text) {
  throw Failure("'" + std::string(text) +
                "' is not a size WIDTHxHEIGHT of decimal numbers, such as 1201x1201");
}

// Takes digits and nothing else: from_chars accepts no sign or space for an unsigned value and
// reports overflow as an error, and `stop != end` catches trailing text. In "12x3x4" the second
// part is "3x4", which stops at its x and is refused.
std::uint64_t decimal(std::string_view digits, std::string_view whole) {
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || stop != end) refuse_size_text(whole);
  return value;
}

}  // namespace

GridSize checked_grid_sides(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) {
    throw FormatRefusal("is " + size_text(width, height) +
                        "; a grid has at least one row and one column");
  }
  if (width > INT32_MAX || height > INT32_MAX) {
    throw FormatRefusal("is " + size_text(width, height) +
                        ", more than gridkit holds: a side has at most " +
                        std::to_string(INT32_MAX) + " cells");
  }
  return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

GridSize checked_grid_size(std::uint64_t width, std::uint64_t height, std::uint64_t sample_bytes) {
  const GridSize size = checked_grid_sides(width, height);
  // Dividing the limit avoids a product that could overflow 64 bits; `sample_bytes` must not be 0.
  // At 1 GiB and 2 bytes a sample, 536870912 cells fit: 23170 x 23170 passes and 23171 x 23171
  // does not.
  if (size.cells() > GRID_BYTE_LIMIT / sample_bytes) {
    throw FormatRefusal("is " + size_text(width, height) +
                        ", more than gridkit holds whole: a grid held in memory takes at most " +
                        std::to_string(GRID_BYTE_LIMIT) +
                        " bytes (1 GiB); larger ones are read in bands of rows from a file");
  }
  return size;
}

GridSize parse_grid_size(std::string_view text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) refuse_size_text(text);
  const std::uint64_t width = decimal(text.substr(0, cross), text);
  const std::uint64_t height = decimal(text.substr(cross + 1), text);
  try {
    // Only the sides are checked, as no sample type is known here. The refusal starts with "is",
    // so it reads on after the size.
    return checked_grid_sides(width, height);
  } catch (const FormatRefusal& refusal) {
    throw Failure("the size " + std::string(text) + " " + refusal.what());
  }
}

}  // namespace gridkit

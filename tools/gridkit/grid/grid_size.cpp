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

std::uint64_t decimal(std::string_view digits, std::string_view whole) {
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || stop != end) refuse_size_text(whole);
  return value;
}

}  // namespace

GridSize checked_grid_size(std::uint64_t width, std::uint64_t height, std::uint64_t sample_bytes) {
  if (width == 0 || height == 0) {
    throw FormatRefusal("is " + size_text(width, height) +
                        "; a grid has at least one row and one column");
  }
  // Each side is checked alone first so that the product cannot wrap.
  if (width > GRID_BYTE_LIMIT || height > GRID_BYTE_LIMIT ||
      width * height > GRID_BYTE_LIMIT / sample_bytes) {
    throw FormatRefusal("is " + size_text(width, height) +
                        ", more than gridkit holds: a grid's samples take at most " +
                        std::to_string(GRID_BYTE_LIMIT) + " bytes (1 GiB)");
  }
  return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

GridSize parse_grid_size(std::string_view text, std::uint64_t sample_bytes) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) refuse_size_text(text);
  const std::uint64_t width = decimal(text.substr(0, cross), text);
  const std::uint64_t height = decimal(text.substr(cross + 1), text);
  try {
    return checked_grid_size(width, height, sample_bytes);
  } catch (const FormatRefusal& refusal) {
    throw Failure("the size " + std::string(text) + " " + refusal.what());
  }
}

}  // namespace gridkit

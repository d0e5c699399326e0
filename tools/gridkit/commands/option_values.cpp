/*
 * Numbers are parsed with std::from_chars, which skips no blanks and stops at the first character
 * it cannot use, so a value counts only when the whole text was consumed.
 */
#include "tools/gridkit/commands/option_values.h"

#include <cctype>

namespace gridkit {

double number_value(std::string_view option, std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    throw Failure(std::string(option) + ": " + quoted_excerpt(text) +
                  " is not a number (such as -9999, 0.5, 1e30 or nan)");
  }
  return value;
}

// Throws on every path, which lets word_value end with this call and no return.
void refuse_word(std::string_view option, std::string_view text,
                 std::span<const std::string_view> words) {
  std::string allowed;
  for (const std::string_view word : words) {
    allowed += (allowed.empty() ? "" : ", ") + std::string(word);
  }
  throw Failure(std::string(option) + ": " + quoted_excerpt(text) + " is not one of " + allowed);
}

std::uint64_t byte_count_value(std::string_view option, std::string_view text,
                               std::uint64_t lowest) {
  // A letter's place here sets its power of 1024. The cast below matters because std::tolower is
  // undefined for a negative char.
  static constexpr std::string_view UNITS = "kmgt";
  const std::size_t unit =
      text.empty()
          ? std::string_view::npos
          : UNITS.find(static_cast<char>(std::tolower(static_cast<unsigned char>(text.back()))));
  const std::string_view digits =
      unit == std::string_view::npos ? text : text.substr(0, text.size() - 1);
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // For 8G, 'g' is at 2, so the shift is 30 and the result 8 * 1024^3 = 8589934592.
  const int shift = unit == std::string_view::npos ? 0 : 10 * (static_cast<int>(unit) + 1);
  // The bound is tested before shifting, since a shift drops high bits silently. A lone "K" leaves
  // no digits and is refused.
  if (digits.empty() || error != std::errc() || stop != end || value > (UINT64_MAX >> shift) ||
      (value << shift) < lowest) {
    throw Failure(std::string(option) + ": " + quoted_excerpt(text) +
                  " is not a number of bytes from " + std::to_string(lowest) +
                  ", such as 512M or 8G (K, M, G and T count 1024, 1024^2, 1024^3 and 1024^4)");
  }
  return value << shift;
}

}  // namespace gridkit

#include "tools/gridkit/commands/option_values.h"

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

void refuse_word(std::string_view option, std::string_view text,
                 std::span<const std::string_view> words) {
  std::string allowed;
  for (const std::string_view word : words) {
    allowed += (allowed.empty() ? "" : ", ") + std::string(word);
  }
  throw Failure(std::string(option) + ": " + quoted_excerpt(text) + " is not one of " + allowed);
}

}  // namespace gridkit

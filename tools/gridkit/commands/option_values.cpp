#include "tools/gridkit/commands/option_values.h"

#include <algorithm>
#include <cctype>

namespace gridkit {

bool same_word(std::string_view given, std::string_view word) {
  return std::equal(given.begin(), given.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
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

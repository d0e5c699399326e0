/*
 * Joins the allowed words with commas and throws a Failure that names the option, the refused text
 * and those words.
 */
#include "tools/gridkit/commands/option_values.h"

namespace gridkit {

void refuse_word(std::string_view option, std::string_view text,
                 std::span<const std::string_view> words) {
  std::string allowed;
  for (const std::string_view word : words) {
    allowed += (allowed.empty() ? "" : ", ") + std::string(word);
  }
  throw Failure(std::string(option) + ": " + quoted_excerpt(text) + " is not one of " + allowed);
}

}  // namespace gridkit

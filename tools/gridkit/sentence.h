// Lists in messages and help: "a, b and c", "a, b or c".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gridkit {

inline std::string in_a_sentence(std::span<const std::string> items, std::string_view last_joint) {
  std::string sentence;
  for (std::size_t at = 0; at < items.size(); ++at) {
    if (at > 0) sentence += at + 1 == items.size() ? last_joint : ", ";
    sentence += items[at];
  }
  return sentence;
}

// "a" or "an" before a number as it is read out: an 8, an 11, an 18, an 80, an 11000, a 1.
inline std::string article_of(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  const bool eleven_or_eighteen =
      digits.size() % 3 == 2 && (digits.starts_with("11") || digits.starts_with("18"));
  return digits[0] == '8' || eleven_or_eighteen ? "an" : "a";
}

}  // namespace gridkit

// Lists in messages and help: "a, b and c", "a, b or c".
#pragma once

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

}  // namespace gridkit

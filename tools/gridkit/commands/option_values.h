// Option values as users spell them: decimal numbers within a range, and words from a list.
// Anything else is refused with a message that names the option, what was given and what the
// option takes.
#pragma once

#include <charconv>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gridkit/failure.h"
#include "tools/gridkit/formats/quoted_text.h"

namespace gridkit {

// Only decimal digits with an optional leading '-': no octal 010, no 0x10, no clamping of a
// number beyond the type to its limit.
template <typename Integer>
Integer decimal_value(std::string_view option, std::string_view text,
                      Integer lowest = std::numeric_limits<Integer>::min(),
                      Integer highest = std::numeric_limits<Integer>::max()) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < lowest || value > highest) {
    throw Failure(std::string(option) + ": " + quoted_excerpt(text) +
                  " is not a decimal number from " + std::to_string(lowest) + " to " +
                  std::to_string(highest));
  }
  return value;
}

// A decimal number, with a fraction or an exponent if need be, or nan or inf with a sign: as a
// C program prints one. Anything else, or a number beyond a double, is refused.
double number_value(std::string_view option, std::string_view text);

// A count of bytes: decimal digits, then K, M, G or T (any case) for that many KiB, MiB, GiB
// or TiB; refused past 64 bits or below `lowest`.
std::uint64_t byte_count_value(std::string_view option, std::string_view text,
                               std::uint64_t lowest);

template <typename Value>
struct Word {
  std::string_view word;
  Value value;
};

[[noreturn]] void refuse_word(std::string_view option, std::string_view text,
                              std::span<const std::string_view> words);

template <typename Value>
Value word_value(std::string_view option, std::string_view text,
                 std::span<const Word<Value>> words) {
  std::vector<std::string_view> spelled;
  for (const Word<Value>& word : words) {
    if (equal_ignoring_case(text, word.word)) return word.value;
    spelled.push_back(word.word);
  }
  refuse_word(option, text, spelled);
}

template <typename Value, std::size_t COUNT>
Value word_value(std::string_view option, std::string_view text,
                 const Word<Value> (&words)[COUNT]) {
  return word_value(option, text, std::span<const Word<Value>>(words));
}

}  // namespace gridkit

// How samples are spelled in image formats: unsigned pixels, marked when they hold a signed grid
// offset by 32768, and 16-bit words in a stated byte order whatever the host's.
#pragma once

#include <cstdint>
#include <string_view>

namespace gridkit {

// gridkit's PNG and PGM files of a signed grid say so: in a PNG text chunk of this keyword, in
// a PGM comment of this text after the keyword and ": ". Any other PNG or PGM is unsigned.
inline constexpr std::string_view SIGNED_MARK_KEYWORD = "gridkit samples";
inline constexpr std::string_view SIGNED_MARK_TEXT = "int16, stored as sample + 32768";

inline std::uint16_t load_big_endian(const std::uint8_t* word) {
  return static_cast<std::uint16_t>((word[0] << 8) | word[1]);
}

inline std::uint16_t load_little_endian(const std::uint8_t* word) {
  return static_cast<std::uint16_t>((word[1] << 8) | word[0]);
}

inline void store_big_endian(std::uint16_t value, std::uint8_t* word) {
  word[0] = static_cast<std::uint8_t>(value >> 8);
  word[1] = static_cast<std::uint8_t>(value & 0xFF);
}

inline void store_little_endian(std::uint16_t value, std::uint8_t* word) {
  word[0] = static_cast<std::uint8_t>(value & 0xFF);
  word[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace gridkit

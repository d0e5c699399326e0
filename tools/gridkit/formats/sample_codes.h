// How samples are spelled in image formats: as unsigned pixels offset by 32768, and as 16-bit
// words in a stated byte order whatever the host's.
#pragma once

#include <cstdint>

namespace gridkit {

constexpr std::uint16_t pixel_of_sample(std::int16_t sample) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(sample) ^ 0x8000U);
}

constexpr std::int16_t sample_of_pixel(std::uint16_t pixel) {
  return static_cast<std::int16_t>(pixel ^ 0x8000U);
}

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

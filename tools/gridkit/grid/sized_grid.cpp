/*
 * Builds grids of a checked size and turns their stored samples into numbers and back. Every
 * access goes by type_, so the same word reads as another number once the type changes; shift_to
 * therefore changes words and type together. Cell indexes are not checked here.
 */
#include "tools/gridkit/grid/sized_grid.h"

#include <string>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

// Flipping the top bit of a 16-bit word adds 32768 to it as unsigned, and takes 32768 from it
// read as signed: the one step both directions of a type change take.
constexpr std::uint16_t SIGN_BIT = 0x8000;

GridSize checked_size(GridSize size, SampleType type) {
  return checked_grid_size(static_cast<std::uint64_t>(size.width),
                           static_cast<std::uint64_t>(size.height), sample_bytes(type));
}

}  // namespace

// size_ is declared before bytes_, so the size is checked before cells() sets the buffer's length.
SizedGrid::SizedGrid(GridSize size, SampleType type)
    : size_(checked_size(size, type)), type_(type), bytes_(size_.cells() * sample_bytes(type)) {}

SizedGrid::SizedGrid(GridSize size, SampleType type, Uncleared)
    : size_(checked_size(size, type)),
      type_(type),
      bytes_(size_.cells() * sample_bytes(type), Uncleared{}) {}

double SizedGrid::value(std::size_t cell) const {
  switch (type_) {
    case SampleType::int16: return static_cast<std::int16_t>(samples<std::uint16_t>()[cell]);
    case SampleType::uint16: return samples<std::uint16_t>()[cell];
    case SampleType::uint8: return bytes()[cell];
    case SampleType::float32: return samples<float>()[cell];
  }
  return 0;
}

void SizedGrid::set_value(std::size_t cell, double value) {
  switch (type_) {
    case SampleType::int16:
      // By way of int16_t, since converting a negative double straight to an unsigned type is
      // undefined: -1 becomes 0xFFFF.
      samples<std::uint16_t>()[cell] = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
      return;
    case SampleType::uint16:
      samples<std::uint16_t>()[cell] = static_cast<std::uint16_t>(value);
      return;
    case SampleType::uint8: bytes()[cell] = static_cast<std::uint8_t>(value); return;
    case SampleType::float32: samples<float>()[cell] = static_cast<float>(value); return;
  }
}

void SizedGrid::shift_to(SampleType type) {
  // Returns before the check below, so a float32 grid "shifted" to float32 does not throw.
  if (type == type_) return;
  if (!is_sixteen_bit_integer(type) || !is_sixteen_bit_integer(type_))
    throw Failure("only 16-bit samples shift");
  // 65535 (0xFFFF) becomes 0x7FFF, 32767 as signed, and the same flip takes it back.
  for (std::uint16_t& word : words()) word ^= SIGN_BIT;
  type_ = type;
}

}  // namespace gridkit

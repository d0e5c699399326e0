/*
 * Turns headerless sample bytes into a grid and back, and maps layouts to and from their names.
 * Both directions copy the bytes whole and then work on 16-bit words, so a layout comes down to
 * two independent choices: the sample type and whether each word's bytes are swapped. Decoding
 * keeps the layout's own sample type, while encoding may have to convert to it first.
 */
#include "tools/gridkit/grid/raw_layout.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

struct LayoutName {
  RawLayout layout;
  std::string_view name;
};

constexpr std::array<LayoutName, 4> LAYOUT_NAMES{{{RawLayout::i16le, "i16le"},
                                                  {RawLayout::i16be, "i16be"},
                                                  {RawLayout::u16le, "u16le"},
                                                  {RawLayout::u16be, "u16be"}}};

bool is_little_endian(RawLayout layout) {
  return layout == RawLayout::i16le || layout == RawLayout::u16le;
}

// The samples of a layout of the other byte order than the machine's are swapped in place,
// after a plain copy: the same step turns file order into the machine's and back.
void match_byte_order(std::span<std::uint16_t> words, RawLayout layout) {
  // A swap turns 0x1234 into 0x3412; the cast drops the bits that the shift, done in int, pushes
  // above 16.
  if (is_little_endian(layout) == (std::endian::native == std::endian::little)) return;
  for (std::uint16_t& word : words) word = static_cast<std::uint16_t>((word << 8) | (word >> 8));
}

}  // namespace

RawLayout parse_raw_layout(std::string_view name) {
  for (const auto& entry : LAYOUT_NAMES) {
    if (entry.name == name) return entry.layout;
  }
  throw Failure("'" + std::string(name) +
                "' is not a raw layout; the layouts are i16le, i16be, u16le and u16be");
}

std::string_view raw_layout_name(RawLayout layout) {
  for (const auto& entry : LAYOUT_NAMES) {
    if (entry.layout == layout) return entry.name;
  }
  throw Failure("unknown raw layout");
}

SampleType sample_type_of(RawLayout layout) {
  return layout == RawLayout::i16le || layout == RawLayout::i16be ? SampleType::int16
                                                                  : SampleType::uint16;
}

SizedGrid decode_raw(ByteView bytes, GridSize size, RawLayout layout) {
  SizedGrid grid(size, sample_type_of(layout));
  // The size is taken from the built grid, whose constructor has already refused bad sides, so
  // this product cannot overflow.
  const std::uint64_t expected = grid.size().cells() * 2;
  // This equality also keeps the copy below within both buffers: 1201 x 1201 needs exactly 2884802
  // bytes.
  if (bytes.size() != expected) {
    throw FormatRefusal("has " + std::to_string(bytes.size()) + " bytes; a raw " +
                        std::to_string(size.width) + " x " + std::to_string(size.height) +
                        " grid has " + std::to_string(expected) +
                        " (give its size with --size WIDTHxHEIGHT)");
  }
  std::memcpy(grid.words().data(), bytes.data(), bytes.size());
  match_byte_order(grid.words(), layout);
  return grid;
}

Bytes encode_raw(const SizedGrid& grid, RawLayout layout) {
  SizedGrid stored = grid;
  // Conversion must precede the swap, since it flips the top bit of a word in machine order.
  // Unsigned 0 becomes 0x8000, stored by i16be as bytes 80 00.
  stored.convert_to(sample_type_of(layout));
  match_byte_order(stored.words(), layout);
  Bytes bytes(stored.words().size_bytes());
  std::memcpy(bytes.data(), stored.words().data(), bytes.size());
  return bytes;
}

}  // namespace gridkit

// Raw grid files: samples row after row with no header, in a layout of a sample type and, for
// samples longer than a byte, a byte order. gridsmooth's own files are i16le; SRTM's .hgt is
// i16be; terrain editors' .r16 is u16le; 8-bit heightmaps are u8.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

struct RawLayout {
  SampleType type = SampleType::int16;
  std::endian order = std::endian::little;  // of samples longer than a byte

  bool operator==(const RawLayout&) const = default;

  static const RawLayout i16le, i16be, u16le, u16be;
};

inline constexpr RawLayout RawLayout::i16le{SampleType::int16, std::endian::little};
inline constexpr RawLayout RawLayout::i16be{SampleType::int16, std::endian::big};
inline constexpr RawLayout RawLayout::u16le{SampleType::uint16, std::endian::little};
inline constexpr RawLayout RawLayout::u16be{SampleType::uint16, std::endian::big};

// The layout's name as --layout spells it (the type's raw word, then le or be for a type longer
// than a byte); throws Failure naming every layout for anything else.
RawLayout parse_raw_layout(std::string_view name);
std::string raw_layout_name(RawLayout layout);
// "i16le|i16be|...": every layout's name, joined by `separator`.
std::string raw_layout_names(std::string_view separator);

inline SampleType sample_type_of(RawLayout layout) { return layout.type; }

// The bytes of a raw grid of `size` in the layout.
std::uint64_t raw_grid_bytes(GridSize size, RawLayout layout);
// How a refusal of a raw file of another length ends: "a raw W x H grid has N (give its size
// with --size WIDTHxHEIGHT)".
std::string raw_grid_bytes_told(GridSize size, RawLayout layout);
// Refuses a raw file of `length` bytes as the grid of `size` in the layout (FormatRefusal).
[[noreturn]] void refuse_raw_length(std::uint64_t length, GridSize size, RawLayout layout);

// The grid of `size` in the layout; throws FormatRefusal unless `bytes` holds exactly its
// samples.
SizedGrid decode_raw(ByteView bytes, GridSize size, RawLayout layout);

// Whether the grid's bytes as they are held are its raw file in the layout: the layout's sample
// type, in the machine's byte order.
bool is_held_as(const SizedGrid& grid, RawLayout layout);

// The grid's samples in the layout; a grid of another sample type is stored as stored_as does.
Bytes encode_raw(const SizedGrid& grid, RawLayout layout);

// Reverses the bytes of every sample of `grid` when `order` is not the machine's: the same step
// turns a file's order into the machine's and back.
void match_byte_order(SizedGrid& grid, std::endian order);

}  // namespace gridkit

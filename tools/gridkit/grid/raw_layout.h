// Raw grid files: samples row after row with no header, in one of four layouts: signed or
// unsigned, little- or big-endian. gridsmooth's own files are i16le; SRTM's .hgt is i16be;
// terrain editors' .r16 is u16le.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

enum class RawLayout : std::uint8_t { i16le, i16be, u16le, u16be };

// The layout's name as --layout spells it; throws Failure naming the four for anything else.
RawLayout parse_raw_layout(std::string_view name);
std::string_view raw_layout_name(RawLayout layout);

SampleType sample_type_of(RawLayout layout);

// The grid of `size` in the layout; throws FormatRefusal unless `bytes` holds exactly its
// samples.
SizedGrid decode_raw(ByteView bytes, GridSize size, RawLayout layout);

// The grid's samples in the layout; a grid of the other sample type is converted (by 32768).
Bytes encode_raw(const SizedGrid& grid, RawLayout layout);

}  // namespace gridkit

// A file's contents as gridkit holds them: the bytes it owns, and a view of bytes held elsewhere.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gridkit {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A grid's samples take at most this many bytes (1 GiB): a command holds a grid, its result and
// a file's bytes at once, which a machine of today's memory still does.
inline constexpr std::uint64_t GRID_BYTE_LIMIT = std::uint64_t{1} << 30;

// The most bytes of a grid file gridkit reads whole: the largest grid's samples, and room for a
// header or a format's overhead. Inputs larger than any grid file could be (a device such as
// /dev/zero never ends) are refused; every format's files of the grids it holds stay within it.
inline constexpr std::uint64_t LARGEST_INPUT = GRID_BYTE_LIMIT + GRID_BYTE_LIMIT / 64;

}  // namespace gridkit

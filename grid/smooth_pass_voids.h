// Which result rows of a pass read a void: each source row is searched once for the nodata
// sample while it is among the three rows of the result rows taken in order, so that a result
// row none of whose source rows holds one can be smoothed as a grid without nodata, which is
// the same there and costs less. Where voids lie in many rows one after another, the rows that
// follow are taken to hold some for a while rather than searched: their vectors look for voids
// themselves anyway.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gridsmooth {

// Whether `row` (`width` samples) holds `nodata`.
using RowSearch = bool (*)(const void* row, std::int32_t width, std::uint32_t nodata);

class VoidRows {
 public:
  VoidRows(RowSearch search, const std::byte* source, std::size_t row_bytes, std::int32_t width,
           std::uint32_t nodata);

  // Whether a source row of the result row from the source rows `above`, `middle` and `below`
  // (row indices) may hold a void.
  bool near(std::int32_t above, std::int32_t middle, std::int32_t below);

 private:
  bool holds(std::int32_t row, std::int32_t keep_a, std::int32_t keep_b);
  bool search(std::int32_t row);

  // Rows searched one after another that held voids before the next are taken to hold some,
  // and how many are taken so before searching again.
  static constexpr std::int32_t ROWS_WITH_VOIDS_BEFORE_TAKING = 2;
  static constexpr std::int32_t ROWS_TAKEN = 7;

  RowSearch search_;
  const std::byte* source_;
  std::size_t row_bytes_;
  std::int32_t width_;
  std::uint32_t nodata_;
  // The last rows looked at, by index (-1 for none), and whether each may hold a void.
  std::array<std::int32_t, 3> rows_{-1, -1, -1};
  std::array<bool, 3> holds_{};
  std::int32_t rows_found_with_voids_ = 0;
  std::int32_t rows_taken_ = 0;
};

}  // namespace gridsmooth

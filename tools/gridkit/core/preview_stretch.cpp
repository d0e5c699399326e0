/*
 * Finds the 0.5th and 99.5th percentiles from counts, so no cell value is stored or sorted. Whole
 * numbers get one count each and need one read. Floats are mapped to 32-bit keys in the same
 * order: add counts the upper halves, then add_again counts the lower halves within the two
 * entries that hold the ranks. Every add must therefore come before the first add_again, and range
 * comes last.
 */
#include "tools/gridkit/core/preview_stretch.h"

#include <bit>
#include <cmath>
#include <utility>

namespace gridkit {

namespace {

constexpr std::int32_t LOWEST_WHOLE = -32768;
constexpr std::size_t WHOLE_VALUES = 65536 + 32768;  // int16's and uint16's together
constexpr std::size_t HALVES = 65536;

// The ranks of the 0.5th and 99.5th percentiles among `total` values.
std::pair<std::int64_t, std::int64_t> percentile_ranks(std::int64_t total) {
  // Integer division rounds down: 1000 values give ranks 5 and 994, while fewer than 200 give the
  // first and the last.
  return {total * 5 / 1000, (total - 1) - total * 5 / 1000};
}

// A float's bits as an unsigned number in the order of the floats (-0 just before +0).
std::uint32_t ordered_bits(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // Negative floats have larger bits the lower they are, so all their bits are flipped; positive
  // ones only gain the top bit. Thus -1 becomes 0x407FFFFF and 1 becomes 0xBF800000.
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float float_of_ordered_bits(std::uint32_t key) {
  return std::bit_cast<float>((key & 0x80000000u) != 0 ? key & 0x7FFFFFFFu : ~key);
}

// The entry of `counts` that holds rank `rank`, and the rank within it.
std::pair<std::size_t, std::int64_t> entry_of_rank(const std::vector<std::int64_t>& counts,
                                                   std::int64_t rank) {
  // Counts {2, 0, 3} and rank 3 give entry 2 and rank 1 within it.
  for (std::size_t at = 0; at < counts.size(); ++at) {
    if (rank < counts[at]) return {at, rank};
    rank -= counts[at];
  }
  return {counts.size() - 1, 0};
}

}  // namespace

bool shows_data(double value, std::optional<double> nodata) {
  return std::isfinite(value) && (!nodata || value != *nodata);
}

StretchCounter::StretchCounter(bool all_whole_numbers)
    : whole_(all_whole_numbers), counts_(all_whole_numbers ? WHOLE_VALUES : HALVES, 0) {}

void StretchCounter::add(const SizedGrid& rows, std::optional<double> nodata) {
  for (std::size_t cell = 0; cell < rows.cells(); ++cell) {
    const double value = rows.value(cell);
    if (!shows_data(value, nodata)) continue;
    ++total_;
    const std::size_t at =
        whole_ ? static_cast<std::size_t>(static_cast<std::int32_t>(value) - LOWEST_WHOLE)
               : ordered_bits(static_cast<float>(value)) >> 16;
    ++counts_[at];
  }
}

void StretchCounter::add_again(const SizedGrid& rows, std::optional<double> nodata) {
  if (total_ == 0) return;
  const auto [low_rank, high_rank] = percentile_ranks(total_);
  const std::size_t low_upper = entry_of_rank(counts_, low_rank).first;
  const std::size_t high_upper = entry_of_rank(counts_, high_rank).first;
  // Only the first band allocates; later calls keep the counts so far.
  low_half_counts_.resize(HALVES, 0);
  high_half_counts_.resize(HALVES, 0);
  for (std::size_t cell = 0; cell < rows.cells(); ++cell) {
    const double value = rows.value(cell);
    if (!shows_data(value, nodata)) continue;
    const std::uint32_t key = ordered_bits(static_cast<float>(value));
    // Both ranks may fall in one upper half, and then the cell counts for both.
    if (key >> 16 == low_upper) ++low_half_counts_[key & 0xFFFFu];
    if (key >> 16 == high_upper) ++high_half_counts_[key & 0xFFFFu];
  }
}

SampleRange StretchCounter::range() const {
  // preview_picture calls this even when it was given a range, with nothing counted.
  if (total_ == 0) return {0, 0};
  const auto [low_rank, high_rank] = percentile_ranks(total_);
  if (whole_) {
    const auto value_at = [&](std::int64_t rank) {
      return static_cast<double>(static_cast<std::int32_t>(entry_of_rank(counts_, rank).first) +
                                 LOWEST_WHOLE);
    };
    return {value_at(low_rank), value_at(high_rank)};
  }
  const auto value_at = [&](std::int64_t rank, const std::vector<std::int64_t>& lower_halves) {
    const auto [upper, within] = entry_of_rank(counts_, rank);
    const std::size_t lower = entry_of_rank(lower_halves, within).first;
    return static_cast<double>(
        float_of_ordered_bits(static_cast<std::uint32_t>(upper << 16 | lower)));
  };
  return {value_at(low_rank, low_half_counts_), value_at(high_rank, high_half_counts_)};
}

}  // namespace gridkit

// The rows of a grid with nodata: a cell without data stays as it is, every other cell takes
// the mean of those of its neighbours that hold data, or keeps its value when none does. The
// arithmetic is free of branches and, for 16-bit samples, stays in 16-bit lanes, so that the
// compiler vectorises it for whichever target includes it: the portable rows and the vector
// kernels' rows are this one code compiled for each.
#pragma once

#include <cstdint>
#include <type_traits>

#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace nodata_rows {

using Word = std::uint16_t;

constexpr Word word(std::uint32_t value) { return static_cast<Word>(value); }

// All ones where `holds` is true, else zero.
constexpr Word all_if(bool holds) { return word(0u - static_cast<std::uint32_t>(holds)); }

// Quotient of `4 * quarter + rest` (rest 0 to 3) by `count` (1 to 4), rounded down, for sums
// whose quotient fits 16 bits: by 1 and 2 put back together, by 4 the quarter itself, and by 3
// as quarter + (quarter + rest) / 3, where quarter + rest stays below 2^16: a 16-bit division
// by 3, which the compiler makes a multiply-high (by 0xAAAB = (2^17 + 1) / 3 and a shift, exact
// for every dividend below 2^17).
[[gnu::always_inline]] inline Word divided(Word quarter, Word rest, Word count) {
  const Word by_one = word(4u * quarter + rest);
  const Word by_two = word(2u * quarter + (rest >> 1));
  const Word third = word(word(quarter + rest) / 3);
  const Word by_three = word(quarter + third);
  return word((by_one & all_if(count == 1)) | (by_two & all_if(count == 2)) |
              (by_three & all_if(count == 3)) | (quarter & all_if(count == 4)));
}

// `when` (all ones or zero) chooses `chosen`, else `other`: a select that needs no branch.
[[gnu::always_inline]] inline Word either(Word when, Word chosen, Word other) {
  return word((chosen & when) | (other & ~when));
}

// The mean of the neighbours with data of 16-bit samples. Each is taken as a word 0 to 65535
// (a signed one biased by 32768), and its quarter and its last two bits summed apart, so that
// neither sum leaves 16 bits: the biased sum is 4 * quarter + rest, and its quotient by the
// count is the unbiased one plus 32768. A negative signed sum (a biased one below 32768 times
// the count) is raised by count - 1 first, so that the quotient, rounded down, is the one
// truncated toward zero.
template <typename Sample>
[[gnu::always_inline]] inline Sample mean_of_data_words(Sample cell, Sample up, Sample left,
                                                        Sample right, Sample down, Sample nodata) {
  constexpr Word BIAS = std::is_signed_v<Sample> ? 0x8000 : 0;
  const auto data_word = [nodata](Sample neighbour) {
    return word((static_cast<Word>(neighbour) ^ BIAS) & all_if(neighbour != nodata));
  };
  const Word u = data_word(up);
  const Word l = data_word(left);
  const Word r = data_word(right);
  const Word d = data_word(down);
  const Word quarters = word((u >> 2) + (l >> 2) + (r >> 2) + (d >> 2));
  const Word rests = word((u & 3) + (l & 3) + (r & 3) + (d & 3));
  const Word count = word((up != nodata) + (left != nodata) + (right != nodata) + (down != nodata));
  Word quarter = word(quarters + (rests >> 2));
  Word rest = rests & 3;
  if constexpr (std::is_signed_v<Sample>) {
    const Word negative = all_if(quarter < word(count << 13));
    const Word raised = word(rest + (word(count - 1) & negative));
    quarter = word(quarter + (raised >> 2));
    rest = raised & 3;
  }
  const Word mean = word(divided(quarter, rest, count) ^ BIAS);
  const Word keeps = word(all_if(cell == nodata) | all_if(count == 0));
  return static_cast<Sample>(either(keeps, static_cast<Word>(cell), mean));
}

// Whether a float32 `value` marks a cell without data: equal to `nodata`, or NaN when nodata is.
[[gnu::always_inline]] inline bool lacks_data(float value, float nodata) {
  return (value == nodata) | ((nodata != nodata) & (value != value));
}

// The neighbours with data summed in double from zero in the order of the mean without nodata
// (a neighbour without data adds a zero, which changes no sum that starts from zero), divided
// by their count. The quotient in double rounded to float32 is the exact quotient rounded once:
// dividing by 1, 2 or 4 is exact, and a double quotient by 3 never lands on a float32's halfway
// point unless the exact one does.
[[gnu::always_inline]] inline float mean_of_data_floats(float cell, float up, float left,
                                                        float right, float down, float nodata) {
  const bool up_counts = !lacks_data(up, nodata);
  const bool left_counts = !lacks_data(left, nodata);
  const bool right_counts = !lacks_data(right, nodata);
  const bool down_counts = !lacks_data(down, nodata);
  double sum = 0.0;
  sum += up_counts ? up : 0.0;
  sum += left_counts ? left : 0.0;
  sum += right_counts ? right : 0.0;
  sum += down_counts ? down : 0.0;
  const int count = up_counts + left_counts + right_counts + down_counts;
  const bool keeps = lacks_data(cell, nodata) | (count == 0);
  const auto mean = static_cast<float>(sum / (count + (count == 0)));
  return keeps ? cell : mean;
}

// The uint8 mean: sums and counts fit 16 bits, so it divides exactly in int.
[[gnu::always_inline]] inline std::uint8_t mean_of_data_bytes(std::uint8_t cell, std::uint8_t up,
                                                              std::uint8_t left, std::uint8_t right,
                                                              std::uint8_t down,
                                                              std::uint8_t nodata) {
  const auto data_word = [nodata](std::uint8_t neighbour) {
    return word(neighbour & all_if(neighbour != nodata));
  };
  const Word sum = word(data_word(up) + data_word(left) + data_word(right) + data_word(down));
  const Word count = word((up != nodata) + (left != nodata) + (right != nodata) + (down != nodata));
  const Word mean = divided(sum >> 2, sum & 3, count);
  const Word keeps = word(all_if(cell == nodata) | all_if(count == 0));
  return static_cast<std::uint8_t>(either(keeps, cell, mean));
}

template <typename Sample>
[[gnu::always_inline]] inline Sample mean_of_data(Sample cell, Sample up, Sample left, Sample right,
                                                  Sample down, Sample nodata) {
  if constexpr (std::is_floating_point_v<Sample>) {
    return mean_of_data_floats(cell, up, left, right, down, nodata);
  } else if constexpr (sizeof(Sample) == 1) {
    return mean_of_data_bytes(cell, up, left, right, down, nodata);
  } else {
    return mean_of_data_words(cell, up, left, right, down, nodata);
  }
}

template <typename Sample>
[[gnu::always_inline]] inline void smooth_interior(const Sample* __restrict above,
                                                   const Sample* __restrict middle,
                                                   const Sample* __restrict below,
                                                   Sample* __restrict out, std::int32_t width,
                                                   Sample nodata) {
  for (std::int32_t column = 1; column < width - 1; ++column) {
    out[column] = mean_of_data<Sample>(middle[column], above[column], middle[column - 1],
                                       middle[column + 1], below[column], nodata);
  }
}

template <typename Sample>
[[gnu::always_inline]] inline void smooth_cell(const RowNeighbourhood& rows, std::int32_t column) {
  const Sample* middle = samples_of<Sample>(rows.middle);
  samples_of<Sample>(rows.out)[column] =
      mean_of_data<Sample>(middle[column], samples_of<Sample>(rows.above)[column],
                           middle[rows.left_of(column)], middle[rows.right_of(column)],
                           samples_of<Sample>(rows.below)[column], nodata_sample<Sample>(rows));
}

}  // namespace nodata_rows

// A whole row with nodata, in whatever instructions the including function targets.
template <typename Sample>
[[gnu::always_inline]] inline void smooth_row_with_nodata(const RowNeighbourhood& rows) {
  nodata_rows::smooth_interior(samples_of<Sample>(rows.above), samples_of<Sample>(rows.middle),
                               samples_of<Sample>(rows.below), samples_of<Sample>(rows.out),
                               rows.width, nodata_sample<Sample>(rows));
  nodata_rows::smooth_cell<Sample>(rows, 0);
  if (rows.width > 1) nodata_rows::smooth_cell<Sample>(rows, rows.width - 1);
}

}  // namespace gridsmooth

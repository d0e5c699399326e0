// What the AVX-512 pass kernel's rows share: 32 cells a vector, the four-neighbour sum formed
// exactly in 32-bit lanes scaled by 2^14, so that the mean is the high word of each lane. Only
// the functions marked with the target attribute use AVX-512. Included by the kernel's rows
// without nodata and by its rows with nodata, apart so that what takes one links not the other.
#pragma once

#include "grid/smooth_pass_kernels.h"

#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <type_traits>

#include "grid/smooth_pass_nodata.h"
#include "grid/smooth_pass_rows.h"

#define GRIDSMOOTH_AVX512 "avx512f,avx512bw,avx512vl,avx512vnni"

namespace gridsmooth {

namespace {

constexpr std::int32_t LANES = 32;
static_assert(AVX512_NARROWEST == 2 * LANES,
              "the first two and the last two vectors lie in the row");

// Word indices for the two-source word permute: 0 to 31 pick from the first vector, 32 to 63
// from the second.
using WordIndices = std::array<std::uint16_t, LANES>;

template <typename Pick>
constexpr WordIndices word_indices(Pick pick) {
  WordIndices indices{};
  for (std::int32_t word = 0; word < LANES; ++word) {
    indices[word] = static_cast<std::uint16_t>(pick(word));
  }
  return indices;
}

// The cells of a vector go in two halves, the even ones and the odd ones, each cell to a 32-bit
// lane whose two words are its left and its right neighbour. From the vectors of the
// neighbours themselves, cell c - 1 and c + 1 of each word c:
alignas(64) constexpr WordIndices EVEN_CELLS_OF_NEIGHBOURS = word_indices([](std::int32_t word) {
  return word % 2 == 0 ? word : LANES + word - 1;
});
alignas(64) constexpr WordIndices ODD_CELLS_OF_NEIGHBOURS = word_indices([](std::int32_t word) {
  return word % 2 == 0 ? word + 1 : LANES + word;
});
// From the vector of the cells themselves beside the one before it (even cells) or after it
// (odd cells): the first left and the last right neighbour lie in the other vector.
alignas(64) constexpr WordIndices EVEN_CELLS_OF_ROW = word_indices([](std::int32_t word) {
  if (word % 2 != 0) return word;
  return word == 0 ? 2 * LANES - 1 : word - 1;
});
alignas(64) constexpr WordIndices ODD_CELLS_OF_ROW = word_indices([](std::int32_t word) {
  if (word % 2 == 0) return word;
  return word == LANES - 1 ? LANES : word + 1;
});
// The high word of each lane of the even and the odd half, back in the cells' order.
alignas(64) constexpr WordIndices HIGH_WORDS_IN_ORDER = word_indices([](std::int32_t word) {
  return word % 2 == 0 ? word + 1 : LANES + word;
});

inline const std::uint16_t* words_of(const void* row) { return samples_of<std::uint16_t>(row); }

[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i indices(
    const WordIndices& words) {
  return _mm512_load_si512(words.data());
}

// Unsigned samples are taken as signed ones less 32768, whose sum is less 131072, so that one
// signed formula serves both; the floor of that sum divided by 4 is the unsigned mean less 32768.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i signed_from(__m512i words) {
  if constexpr (std::is_signed_v<Sample>) return words;
  return _mm512_xor_si512(words, _mm512_set1_epi16(INT16_MIN));
}

template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i load(
    const std::uint16_t* words) {
  return signed_from<Sample>(_mm512_loadu_si512(words));
}

// One half's sums of four, times 2^14: the neighbour pairs by a multiply-add, above and below by
// a dot product whose weights take the lane's even or odd word. |sum| <= 2^17, so the scaled sum
// fits 32 bits, reaching -2^31 only at -131072, and every partial sum on the way fits as well.
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i scaled_sums(
    __m512i neighbour_pairs, __m512i above, __m512i below, __m512i half_weights) {
  const __m512i scaled = _mm512_madd_epi16(neighbour_pairs, _mm512_set1_epi16(1 << 14));
  return _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(scaled, above, half_weights), below, half_weights);
}

// The high word of 2^14 times a sum is the floor of a quarter of it; adding 3 * 2^14 to a
// negative sum first makes that truncation toward zero.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i rounded(__m512i scaled) {
  if constexpr (!std::is_signed_v<Sample>) return scaled;
  const __mmask16 negative = _mm512_cmplt_epi32_mask(scaled, _mm512_setzero_si512());
  return _mm512_mask_add_epi32(scaled, negative, scaled, _mm512_set1_epi32(3 << 14));
}

template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline void smooth_vector(
    const RowNeighbourhood& rows, std::int32_t column, __m512i even_pairs, __m512i odd_pairs) {
  const __m512i above = load<Sample>(words_of(rows.above) + column);
  const __m512i below = load<Sample>(words_of(rows.below) + column);
  const __m512i even = scaled_sums(even_pairs, above, below, _mm512_set1_epi32(1 << 14));
  const __m512i odd = scaled_sums(odd_pairs, above, below, _mm512_set1_epi32(1 << 30));
  const __m512i means = _mm512_permutex2var_epi16(
      rounded<Sample>(even), indices(HIGH_WORDS_IN_ORDER), rounded<Sample>(odd));
  _mm512_storeu_si512(samples_of<std::uint16_t>(rows.out) + column, signed_from<Sample>(means));
}

// Cells `column` to `column` + 31 from loads of their left and right neighbours.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline void smooth_vector_alone(
    const RowNeighbourhood& rows, std::int32_t column) {
  const __m512i left = load<Sample>(words_of(rows.middle) + column - 1);
  const __m512i right = load<Sample>(words_of(rows.middle) + column + 1);
  smooth_vector<Sample>(rows, column,
                        _mm512_permutex2var_epi16(left, indices(EVEN_CELLS_OF_NEIGHBOURS), right),
                        _mm512_permutex2var_epi16(left, indices(ODD_CELLS_OF_NEIGHBOURS), right));
}

// Cells `column` to `column` + 31, from their own vector and the vectors before and after it;
// of those, only the last cell before and the first cell after count.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline void smooth_vector_between(
    const RowNeighbourhood& rows, std::int32_t column, __m512i before, __m512i current,
    __m512i after) {
  smooth_vector<Sample>(rows, column,
                        _mm512_permutex2var_epi16(current, indices(EVEN_CELLS_OF_ROW), before),
                        _mm512_permutex2var_epi16(current, indices(ODD_CELLS_OF_ROW), after));
}

// A vector all of whose cells hold the sample at `column` of the middle row.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i spread(
    const RowNeighbourhood& rows, std::int32_t column) {
  return signed_from<Sample>(
      _mm512_set1_epi16(static_cast<std::int16_t>(words_of(rows.middle)[column])));
}

// The first column from which every store of a row is to a whole cache line, 32 to 63.
inline std::int32_t first_aligned_column(const std::uint16_t* out) {
  const auto words = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(out) / 2 % LANES);
  return LANES + (LANES - words) % LANES;
}

// The whole row in vectors, the border columns among them: the first vector's left neighbour and
// the last one's right neighbour outside the row come from the edge mode's cells, spread over a
// vector of their own. The vectors between store whole cache lines (and the loads above and
// below are aligned too in a grid whose rows are whole vectors) and take their neighbours from
// the row's own vectors, each loaded once; the vectors at the ends overlap their neighbours,
// which rewrite the same values since the source is never written.
template <typename Sample>
[[gnu::target(GRIDSMOOTH_AVX512)]] void smooth_row(const RowNeighbourhood& rows) {
  const std::int32_t width = rows.width;
  const std::uint16_t* middle = words_of(rows.middle);
  smooth_vector_between<Sample>(rows, 0, spread<Sample>(rows, rows.left_of_first),
                                load<Sample>(middle), load<Sample>(middle + LANES));
  std::int32_t column = first_aligned_column(words_of(rows.out));
  if (column > LANES) smooth_vector_alone<Sample>(rows, column - LANES);
  if (column + 2 * LANES <= width) {
    __m512i before = load<Sample>(middle + column - LANES);
    __m512i current = load<Sample>(middle + column);
    do {
      const __m512i after = load<Sample>(middle + column + LANES);
      smooth_vector_between<Sample>(rows, column, before, current, after);
      before = current;
      current = after;
      column += LANES;
    } while (column + 2 * LANES <= width);
  }
  const std::int32_t last_vector_column = width - LANES;
  if (column < last_vector_column) smooth_vector_alone<Sample>(rows, column);
  smooth_vector_between<Sample>(
      rows, last_vector_column, load<Sample>(middle + last_vector_column - LANES),
      load<Sample>(middle + last_vector_column), spread<Sample>(rows, rows.right_of_last));
}

// GCC 12 warns of the undefined vector that the unmasked forms' intrinsics pass on.
constexpr __mmask16 EVERY_LANE = 0xFFFF;

// 1/count for each 32-bit lane of the sums, looked up by the low four bits of the lane's word of
// minus the lacking neighbours (0, 15, 14, 13 for 0 to 3 lacking; 12 for all four, whose cell
// keeps its value). The unpacking puts each cell's word in the lane of its sum.
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512 reciprocals_of(
    __m512i minus_lacking_in_lanes) {
  const __m512 reciprocals =
      _mm512_setr_ps(0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f, 0.5f, 1.0f / 3);
  return _mm512_maskz_permutexvar_ps(EVERY_LANE, minus_lacking_in_lanes, reciprocals);
}

// A 32-bit sum divided by its count toward zero, as the AVX2 kernel divides it and exact for the
// same reason: the sum in float32, times the float32 nearest 1/count, truncated.
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i quotient_toward_zero(
    __m512i sum, __m512 reciprocal) {
  return _mm512_maskz_cvttps_epi32(
      EVERY_LANE, _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(EVERY_LANE, sum), reciprocal));
}

// A neighbour as a signed word (an unsigned one less 32768) where it holds data, and as zero
// less the same bias where it lacks it.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i data_of(__mmask32 lacking,
                                                                              __m512i samples) {
  return _mm512_mask_mov_epi16(signed_from<Sample>(_mm512_setzero_si512()), ~lacking,
                               signed_from<Sample>(samples));
}

// The 32-bit sums of the words of the pairs across and of the pairs along, from the bias of four
// neighbours, so that a neighbour without data adds nothing.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i sums_of_data(
    __m512i pairs_across, __m512i pairs_along) {
  const __m512i ones = _mm512_set1_epi16(1);
  const __m512i biases_of_four = _mm512_set1_epi32(std::is_signed_v<Sample> ? 0 : 4 * 32768);
  return _mm512_dpwssd_epi32(_mm512_dpwssd_epi32(biases_of_four, pairs_across, ones), pairs_along,
                             ones);
}

// The mean of the neighbours with data: their sums in 32-bit lanes as above, divided by their
// counts.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512i mean_of_data(
    __m512i cell, __m512i up, __m512i left, __m512i right, __m512i down, __mmask32 lacking_cell,
    __mmask32 lacking_up, __mmask32 lacking_left, __mmask32 lacking_right, __mmask32 lacking_down) {
  const __m512i data_up = data_of<Sample>(lacking_up, up);
  const __m512i data_left = data_of<Sample>(lacking_left, left);
  const __m512i data_right = data_of<Sample>(lacking_right, right);
  const __m512i data_down = data_of<Sample>(lacking_down, down);
  const __m512i low_sums = sums_of_data<Sample>(_mm512_unpacklo_epi16(data_left, data_right),
                                                _mm512_unpacklo_epi16(data_up, data_down));
  const __m512i high_sums = sums_of_data<Sample>(_mm512_unpackhi_epi16(data_left, data_right),
                                                 _mm512_unpackhi_epi16(data_up, data_down));
  const __m512i one = _mm512_set1_epi16(1);
  __m512i minus_lacking = _mm512_maskz_sub_epi16(lacking_up, _mm512_setzero_si512(), one);
  minus_lacking = _mm512_mask_sub_epi16(minus_lacking, lacking_left, minus_lacking, one);
  minus_lacking = _mm512_mask_sub_epi16(minus_lacking, lacking_right, minus_lacking, one);
  minus_lacking = _mm512_mask_sub_epi16(minus_lacking, lacking_down, minus_lacking, one);
  const __m512i low = quotient_toward_zero(
      low_sums, reciprocals_of(_mm512_unpacklo_epi16(minus_lacking, minus_lacking)));
  const __m512i high = quotient_toward_zero(
      high_sums, reciprocals_of(_mm512_unpackhi_epi16(minus_lacking, minus_lacking)));
  const __m512i mean =
      std::is_signed_v<Sample> ? _mm512_packs_epi32(low, high) : _mm512_packus_epi32(low, high);
  const __mmask32 keeps = lacking_cell | (lacking_up & lacking_left & lacking_right & lacking_down);
  return _mm512_mask_mov_epi16(mean, keeps, cell);
}

static_assert(AVX512_NODATA_NARROWEST == LANES + 2, "one vector between the border columns");

// Cells `column` to `column` + 31 of a grid with nodata; a vector without nodata takes the mean
// of four instead, which is the same and costs less.
template <typename Sample>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline void smooth_vector_with_nodata(
    const RowNeighbourhood& rows, std::int32_t column) {
  const std::uint16_t* middle = words_of(rows.middle) + column;
  const __m512i nodata = _mm512_set1_epi16(static_cast<std::int16_t>(rows.nodata));
  const __m512i cell = _mm512_loadu_si512(middle);
  const __m512i up = _mm512_loadu_si512(words_of(rows.above) + column);
  const __m512i left = _mm512_loadu_si512(middle - 1);
  const __m512i right = _mm512_loadu_si512(middle + 1);
  const __m512i down = _mm512_loadu_si512(words_of(rows.below) + column);
  const __mmask32 lacking_cell = _mm512_cmpeq_epi16_mask(cell, nodata);
  const __mmask32 lacking_up = _mm512_cmpeq_epi16_mask(up, nodata);
  const __mmask32 lacking_left = _mm512_cmpeq_epi16_mask(left, nodata);
  const __mmask32 lacking_right = _mm512_cmpeq_epi16_mask(right, nodata);
  const __mmask32 lacking_down = _mm512_cmpeq_epi16_mask(down, nodata);
  if ((lacking_cell | lacking_up | lacking_left | lacking_right | lacking_down) == 0) {
    smooth_vector_alone<Sample>(rows, column);
    return;
  }
  _mm512_storeu_si512(samples_of<std::uint16_t>(rows.out) + column,
                      mean_of_data<Sample>(cell, up, left, right, down, lacking_cell, lacking_up,
                                           lacking_left, lacking_right, lacking_down));
}

// The vectors between the first and the last start on a multiple of 32 columns; the first and
// the last overlap their neighbours, which rewrite the same values.
template <typename Sample>
[[gnu::target(GRIDSMOOTH_AVX512)]] void smooth_word_row_with_nodata(
    const RowNeighbourhood& row_record) {
  // A copy of its own, which no store to the result can reach: the compiler keeps the row
  // pointers and the nodata vector in registers instead of loading them again for every vector.
  const RowNeighbourhood rows = row_record;
  const std::int32_t last_vector_column = rows.width - 1 - LANES;
  smooth_vector_with_nodata<Sample>(rows, 1);
  for (std::int32_t column = LANES; column < last_vector_column; column += LANES) {
    smooth_vector_with_nodata<Sample>(rows, column);
  }
  smooth_vector_with_nodata<Sample>(rows, last_vector_column);
  nodata_rows::smooth_cell<Sample>(rows, 0);
  nodata_rows::smooth_cell<Sample>(rows, rows.width - 1);
}

constexpr std::int32_t FLOAT_LANES = 16;
static_assert(AVX512_FLOAT_NARROWEST == FLOAT_LANES + 2, "one vector between the border columns");

// GCC 12 warns of the undefined vector that the unmasked conversions' intrinsics pass on.
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m512d widened(const float* cells) {
  return _mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(cells));
}

// Eight float32 cells, each the float32 nearest to its double sum from zero, up, left, right,
// down, times 1/4 (exact in double).
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m256 mean_of_four_floats(
    const float* up, const float* left, const float* right, const float* down) {
  __m512d sum = _mm512_add_pd(_mm512_setzero_pd(), widened(up));
  sum = _mm512_add_pd(sum, widened(left));
  sum = _mm512_add_pd(sum, widened(right));
  sum = _mm512_add_pd(sum, widened(down));
  return _mm512_maskz_cvtpd_ps(0xFF, _mm512_mul_pd(sum, _mm512_set1_pd(0.25)));
}

[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline void smooth_floats(
    const RowNeighbourhood& rows, std::int32_t column) {
  const float* middle = samples_of<float>(rows.middle) + column;
  const float* above = samples_of<float>(rows.above) + column;
  const float* below = samples_of<float>(rows.below) + column;
  float* out = samples_of<float>(rows.out) + column;
  _mm256_storeu_ps(out, mean_of_four_floats(above, middle - 1, middle + 1, below));
  _mm256_storeu_ps(out + 8, mean_of_four_floats(above + 8, middle + 7, middle + 9, below + 8));
}

// Which of eight float32 samples lack data: those equal to `nodata`, and the NaN ones where NaN
// is nodata (the mask all ones).
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __mmask8 lacking_data(
    const float* samples, __m256 nodata, __mmask8 nan_is_nodata) {
  const __m256 values = _mm256_loadu_ps(samples);
  return _mm256_cmp_ps_mask(values, nodata, _CMP_EQ_OQ) |
         (_mm256_cmp_ps_mask(values, values, _CMP_UNORD_Q) & nan_is_nodata);
}

// Eight float32 cells of a grid with nodata, as the portable rows reckon them: the neighbours
// with data widened to double (the others to zero) and summed from zero up, left, right, down,
// divided by their count and rounded once; a vector without nodata takes the mean of four.
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline __m256 mean_of_data_floats(
    const float* cell, const float* up, const float* left, const float* right, const float* down,
    __m256 nodata, __mmask8 nan_is_nodata) {
  const __mmask8 lacking_up = lacking_data(up, nodata, nan_is_nodata);
  const __mmask8 lacking_left = lacking_data(left, nodata, nan_is_nodata);
  const __mmask8 lacking_right = lacking_data(right, nodata, nan_is_nodata);
  const __mmask8 lacking_down = lacking_data(down, nodata, nan_is_nodata);
  const __mmask8 lacking_cell = lacking_data(cell, nodata, nan_is_nodata);
  if ((lacking_up | lacking_left | lacking_right | lacking_down | lacking_cell) == 0) {
    return mean_of_four_floats(up, left, right, down);
  }
  __m512d sum = _mm512_maskz_cvtps_pd(static_cast<__mmask8>(~lacking_up), _mm256_loadu_ps(up));
  sum = _mm512_add_pd(_mm512_setzero_pd(), sum);
  sum = _mm512_add_pd(
      sum, _mm512_maskz_cvtps_pd(static_cast<__mmask8>(~lacking_left), _mm256_loadu_ps(left)));
  sum = _mm512_add_pd(
      sum, _mm512_maskz_cvtps_pd(static_cast<__mmask8>(~lacking_right), _mm256_loadu_ps(right)));
  sum = _mm512_add_pd(
      sum, _mm512_maskz_cvtps_pd(static_cast<__mmask8>(~lacking_down), _mm256_loadu_ps(down)));
  const __m256 one = _mm256_set1_ps(1);
  __m256 count = _mm256_set1_ps(4);
  count = _mm256_mask_sub_ps(count, lacking_up, count, one);
  count = _mm256_mask_sub_ps(count, lacking_left, count, one);
  count = _mm256_mask_sub_ps(count, lacking_right, count, one);
  count = _mm256_mask_sub_ps(count, lacking_down, count, one);
  const __m512d divisor = _mm512_maskz_cvtps_pd(0xFF, _mm256_max_ps(count, one));
  const __m256 mean = _mm512_maskz_cvtpd_ps(0xFF, _mm512_div_pd(sum, divisor));
  const __mmask8 keeps = lacking_cell | _mm256_cmp_ps_mask(count, _mm256_setzero_ps(), _CMP_EQ_OQ);
  return _mm256_mask_mov_ps(mean, keeps, _mm256_loadu_ps(cell));
}

[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline void smooth_floats_with_nodata(
    const RowNeighbourhood& rows, std::int32_t column) {
  const float nodata = nodata_sample<float>(rows);
  const __m256 nodata_lanes = _mm256_set1_ps(nodata);
  const __mmask8 nan_is_nodata = nodata != nodata ? 0xFF : 0;
  const float* middle = samples_of<float>(rows.middle) + column;
  const float* above = samples_of<float>(rows.above) + column;
  const float* below = samples_of<float>(rows.below) + column;
  float* out = samples_of<float>(rows.out) + column;
  for (std::int32_t half = 0; half < FLOAT_LANES; half += 8) {
    _mm256_storeu_ps(out + half, mean_of_data_floats(middle + half, above + half, middle + half - 1,
                                                     middle + half + 1, below + half, nodata_lanes,
                                                     nan_is_nodata));
  }
}

// The vectors between the first and the last start on a multiple of 16 columns, so that in a
// grid whose rows are whole vectors their stores and the loads from the rows above and below
// are aligned; the first and the last vector overlap their neighbours, which rewrite the same
// values since the source is never written.
template <bool heeds_nodata>
[[gnu::always_inline, gnu::target(GRIDSMOOTH_AVX512)]] inline void smooth_float_vector(
    const RowNeighbourhood& rows, std::int32_t column) {
  if constexpr (heeds_nodata) {
    smooth_floats_with_nodata(rows, column);
  } else {
    smooth_floats(rows, column);
  }
}

template <bool heeds_nodata>
[[gnu::target(GRIDSMOOTH_AVX512)]] void smooth_float_row(const RowNeighbourhood& rows) {
  const std::int32_t last_vector_column = rows.width - 1 - FLOAT_LANES;
  smooth_float_vector<heeds_nodata>(rows, 1);
  for (std::int32_t column = FLOAT_LANES; column < last_vector_column; column += FLOAT_LANES) {
    smooth_float_vector<heeds_nodata>(rows, column);
  }
  smooth_float_vector<heeds_nodata>(rows, last_vector_column);
  if constexpr (heeds_nodata) {
    nodata_rows::smooth_cell<float>(rows, 0);
    nodata_rows::smooth_cell<float>(rows, rows.width - 1);
  } else {
    smooth_border_columns<float>(rows);
  }
}

}  // namespace

}  // namespace gridsmooth

#endif

// The AVX2 pass kernel in 16-bit lanes. Only the functions marked with the target attribute use
// AVX2, so the check whether the processor has it runs anywhere.
#include "grid/smooth_pass_kernels.h"

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <type_traits>

#include "grid/smooth_pass_nodata.h"
#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

constexpr std::int32_t VECTOR_BYTES = 32;

// Unsigned samples are taken as signed ones less 32768, whose sum is less 131072, so that one
// signed formula serves both; the floor of that sum divided by 4 is the unsigned mean less 32768.
template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i signed_from(__m256i samples) {
  if constexpr (std::is_signed_v<Sample>) return samples;
  return _mm256_xor_si256(samples, _mm256_set1_epi16(INT16_MIN));
}

// A 32-bit sum divided by 4: toward zero for signed samples (the magnitude's quarter, given the
// sum's sign back), down for unsigned ones.
template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i quarter(__m256i sum) {
  if constexpr (std::is_signed_v<Sample>) {
    return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_abs_epi32(sum), 2), sum);
  }
  return _mm256_srai_epi32(sum, 2);
}

// The 32-bit sums of four 16-bit signed vectors, of the low four and the high four cells of
// each 128-bit half. Each pair of neighbours is laid side by side in 32-bit lanes, where one
// multiply-add by ones sums it without overflow; packing back to 16 bits undoes the
// interleaving, which like the unpacking works within each 128-bit half.
struct HalfSums {
  __m256i low;
  __m256i high;
};

[[gnu::always_inline, gnu::target("avx2")]] inline HalfSums sums_of_four(__m256i left,
                                                                         __m256i right, __m256i up,
                                                                         __m256i down) {
  const __m256i ones = _mm256_set1_epi16(1);
  return {_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(left, right), ones),
                           _mm256_madd_epi16(_mm256_unpacklo_epi16(up, down), ones)),
          _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(left, right), ones),
                           _mm256_madd_epi16(_mm256_unpackhi_epi16(up, down), ones))};
}

// Exact mean of four 16-bit vectors.
template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i mean_of_four_lanes(__m256i left,
                                                                              __m256i right,
                                                                              __m256i up,
                                                                              __m256i down) {
  const HalfSums sums = sums_of_four(signed_from<Sample>(left), signed_from<Sample>(right),
                                     signed_from<Sample>(up), signed_from<Sample>(down));
  return signed_from<Sample>(
      _mm256_packs_epi32(quarter<Sample>(sums.low), quarter<Sample>(sums.high)));
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i load_lanes(const void* row,
                                                                      std::int32_t column) {
  return _mm256_loadu_si256(
      reinterpret_cast<const __m256i*>(samples_of<std::uint16_t>(row) + column));
}

// Four float32 cells, each the float32 nearest to its double sum from zero, up, left, right,
// down, times 1/4 (exact in double).
[[gnu::always_inline, gnu::target("avx2")]] inline __m128 mean_of_four_floats(const float* up,
                                                                              const float* left,
                                                                              const float* right,
                                                                              const float* down) {
  __m256d sum = _mm256_add_pd(_mm256_setzero_pd(), _mm256_cvtps_pd(_mm_loadu_ps(up)));
  sum = _mm256_add_pd(sum, _mm256_cvtps_pd(_mm_loadu_ps(left)));
  sum = _mm256_add_pd(sum, _mm256_cvtps_pd(_mm_loadu_ps(right)));
  sum = _mm256_add_pd(sum, _mm256_cvtps_pd(_mm_loadu_ps(down)));
  return _mm256_cvtpd_ps(_mm256_mul_pd(sum, _mm256_set1_pd(0.25)));
}

// The cells of one vector from `column` on.
template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_lanes(const RowNeighbourhood& rows,
                                                                     std::int32_t column) {
  if constexpr (std::is_floating_point_v<Sample>) {
    const float* middle = samples_of<float>(rows.middle) + column;
    const float* above = samples_of<float>(rows.above) + column;
    const float* below = samples_of<float>(rows.below) + column;
    const __m128 low = mean_of_four_floats(above, middle - 1, middle + 1, below);
    const __m128 high = mean_of_four_floats(above + 4, middle + 3, middle + 5, below + 4);
    _mm256_storeu_ps(samples_of<float>(rows.out) + column, _mm256_set_m128(high, low));
  } else {
    const __m256i mean = mean_of_four_lanes<Sample>(
        load_lanes(rows.middle, column - 1), load_lanes(rows.middle, column + 1),
        load_lanes(rows.above, column), load_lanes(rows.below, column));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples_of<std::uint16_t>(rows.out) + column),
                        mean);
  }
}

// A 32-bit sum of neighbours with data divided by their count, toward zero: the sum converts to
// float32 exactly (it is below 2^19 in magnitude), times the float32 nearest 1/count, truncated.
// That is exact for counts 1, 2 and 4. For 3 the factor is (1 + 2^-25) / 3, so a quotient
// k + f (f 0, 1/3 or 2/3, |k + f| < 2^17) comes out less than 2^-8 further from zero, which
// rounds, in any rounding mode, to a float32 from k to below k + 1 (mirrored when negative),
// whose truncation is k.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i quotient_toward_zero(__m256i sum,
                                                                                __m256 factor) {
  return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), factor));
}

// 1/count for each 32-bit lane of `sums`: a lane's index into this table is the low three bits of
// its word of minus the lacking neighbours (0, 7, 6, 5 for 0 to 3 lacking; 4 for all four, whose
// cell keeps its value). The unpacking puts each cell's word in the lane of its sum.
[[gnu::always_inline, gnu::target("avx2")]] inline HalfSums means_of(HalfSums sums,
                                                                     __m256i minus_lacking) {
  const __m256 reciprocals = _mm256_setr_ps(0.25f, 0, 0, 0, 0, 1.0f, 0.5f, 1.0f / 3);
  const __m256 low =
      _mm256_permutevar8x32_ps(reciprocals, _mm256_unpacklo_epi16(minus_lacking, minus_lacking));
  const __m256 high =
      _mm256_permutevar8x32_ps(reciprocals, _mm256_unpackhi_epi16(minus_lacking, minus_lacking));
  return {quotient_toward_zero(sums.low, low), quotient_toward_zero(sums.high, high)};
}

// A neighbour as a signed word where it holds data (an unsigned one less 32768), and where it
// lacks it as zero less the same bias: it adds nothing to the sum once the bias is taken off.
template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i data_of(__m256i lacking,
                                                                   __m256i samples) {
  return signed_from<Sample>(_mm256_andnot_si256(lacking, samples));
}

// The mean of the neighbours with data: each lacking neighbour counts as zero in the sums of
// four, and the sums are divided by their counts as above. Lanes of a vector without nodata
// take the mean of four instead, which is the same and costs less where voids are few or
// gathered (where they are many and scattered, the guess which way to go fails often and
// costs about a tenth).
template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i mean_of_data_lanes(
    __m256i cell, __m256i up, __m256i left, __m256i right, __m256i down, __m256i nodata) {
  const __m256i lacking_up = _mm256_cmpeq_epi16(up, nodata);
  const __m256i lacking_left = _mm256_cmpeq_epi16(left, nodata);
  const __m256i lacking_right = _mm256_cmpeq_epi16(right, nodata);
  const __m256i lacking_down = _mm256_cmpeq_epi16(down, nodata);
  const __m256i lacking_cell = _mm256_cmpeq_epi16(cell, nodata);
  const __m256i lacking =
      _mm256_or_si256(_mm256_or_si256(lacking_up, lacking_left),
                      _mm256_or_si256(_mm256_or_si256(lacking_right, lacking_down), lacking_cell));
  if (_mm256_testz_si256(lacking, lacking))
    return mean_of_four_lanes<Sample>(left, right, up, down);
  HalfSums sums =
      sums_of_four(data_of<Sample>(lacking_left, left), data_of<Sample>(lacking_right, right),
                   data_of<Sample>(lacking_up, up), data_of<Sample>(lacking_down, down));
  if constexpr (!std::is_signed_v<Sample>) {
    const __m256i four_biases = _mm256_set1_epi32(4 * 32768);
    sums = {_mm256_add_epi32(sums.low, four_biases), _mm256_add_epi32(sums.high, four_biases)};
  }
  // Each lacking neighbour's mask is -1.
  const __m256i minus_lacking = _mm256_add_epi16(_mm256_add_epi16(lacking_up, lacking_left),
                                                 _mm256_add_epi16(lacking_right, lacking_down));
  const HalfSums means = means_of(sums, minus_lacking);
  const __m256i mean = std::is_signed_v<Sample> ? _mm256_packs_epi32(means.low, means.high)
                                                : _mm256_packus_epi32(means.low, means.high);
  const __m256i keeps =
      _mm256_or_si256(lacking_cell, _mm256_cmpeq_epi16(minus_lacking, _mm256_set1_epi16(-4)));
  return _mm256_blendv_epi8(mean, cell, keeps);
}

template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_lanes_with_nodata(
    const RowNeighbourhood& rows, std::int32_t column) {
  const __m256i mean = mean_of_data_lanes<Sample>(
      load_lanes(rows.middle, column), load_lanes(rows.above, column),
      load_lanes(rows.middle, column - 1), load_lanes(rows.middle, column + 1),
      load_lanes(rows.below, column), _mm256_set1_epi16(static_cast<std::int16_t>(rows.nodata)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples_of<std::uint16_t>(rows.out) + column),
                      mean);
}

// Which of four float32 samples lack data (all ones there): those equal to `nodata`, and the
// NaN ones where NaN is nodata (`nan_is_nodata` all ones).
[[gnu::always_inline, gnu::target("avx2")]] inline __m128 lacking_data(const float* samples,
                                                                       __m128 nodata,
                                                                       __m128 nan_is_nodata) {
  const __m128 values = _mm_loadu_ps(samples);
  return _mm_or_ps(_mm_cmp_ps(values, nodata, _CMP_EQ_OQ),
                   _mm_and_ps(_mm_cmp_ps(values, values, _CMP_UNORD_Q), nan_is_nodata));
}

// A neighbour widened to double where it holds data, zero where it lacks it.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256d data_of(const float* samples,
                                                                   __m128 lacking) {
  return _mm256_cvtps_pd(_mm_andnot_ps(lacking, _mm_loadu_ps(samples)));
}

// Four float32 cells of a grid with nodata, as the portable rows reckon them: the neighbours
// with data widened to double (the others to zero) and summed from zero up, left, right, down,
// divided by their count and rounded once.
[[gnu::always_inline, gnu::target("avx2")]] inline __m128 mean_of_data_floats(
    const float* cell, const float* up, const float* left, const float* right, const float* down,
    __m128 nodata, __m128 nan_is_nodata) {
  const __m128 lacking_up = lacking_data(up, nodata, nan_is_nodata);
  const __m128 lacking_left = lacking_data(left, nodata, nan_is_nodata);
  const __m128 lacking_right = lacking_data(right, nodata, nan_is_nodata);
  const __m128 lacking_down = lacking_data(down, nodata, nan_is_nodata);
  __m256d sum = _mm256_add_pd(_mm256_setzero_pd(), data_of(up, lacking_up));
  sum = _mm256_add_pd(sum, data_of(left, lacking_left));
  sum = _mm256_add_pd(sum, data_of(right, lacking_right));
  sum = _mm256_add_pd(sum, data_of(down, lacking_down));
  // Each lacking neighbour's mask is -1.
  const __m128i count = _mm_add_epi32(
      _mm_set1_epi32(4),
      _mm_add_epi32(
          _mm_add_epi32(_mm_castps_si128(lacking_up), _mm_castps_si128(lacking_left)),
          _mm_add_epi32(_mm_castps_si128(lacking_right), _mm_castps_si128(lacking_down))));
  const __m256d divisor = _mm256_cvtepi32_pd(_mm_max_epi32(count, _mm_set1_epi32(1)));
  const __m128 mean = _mm256_cvtpd_ps(_mm256_div_pd(sum, divisor));
  const __m128 keeps = _mm_or_ps(lacking_data(cell, nodata, nan_is_nodata),
                                 _mm_castsi128_ps(_mm_cmpeq_epi32(count, _mm_setzero_si128())));
  return _mm_blendv_ps(mean, _mm_loadu_ps(cell), keeps);
}

// Eight float32 cells of a grid with nodata from `column` on; four without nodata about them
// take the mean of four, which is the same and costs less.
[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_floats_with_nodata(
    const RowNeighbourhood& rows, std::int32_t column) {
  const float nodata = nodata_sample<float>(rows);
  const __m128 nodata_lanes = _mm_set1_ps(nodata);
  const __m128 nan_is_nodata = _mm_castsi128_ps(_mm_set1_epi32(nodata != nodata ? -1 : 0));
  const float* middle = samples_of<float>(rows.middle) + column;
  const float* above = samples_of<float>(rows.above) + column;
  const float* below = samples_of<float>(rows.below) + column;
  float* out = samples_of<float>(rows.out) + column;
  for (std::int32_t quarter = 0; quarter < 8; quarter += 4) {
    const float* cell = middle + quarter;
    const __m128 lacking =
        _mm_or_ps(_mm_or_ps(lacking_data(cell - 1, nodata_lanes, nan_is_nodata),
                            lacking_data(cell + 1, nodata_lanes, nan_is_nodata)),
                  _mm_or_ps(_mm_or_ps(lacking_data(above + quarter, nodata_lanes, nan_is_nodata),
                                      lacking_data(below + quarter, nodata_lanes, nan_is_nodata)),
                            lacking_data(cell, nodata_lanes, nan_is_nodata)));
    const __m128 mean =
        _mm_movemask_ps(lacking) == 0
            ? mean_of_four_floats(above + quarter, cell - 1, cell + 1, below + quarter)
            : mean_of_data_floats(cell, above + quarter, cell - 1, cell + 1, below + quarter,
                                  nodata_lanes, nan_is_nodata);
    _mm_storeu_ps(out + quarter, mean);
  }
}

template <typename Sample, bool heeds_nodata>
[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_vector(const RowNeighbourhood& rows,
                                                                      std::int32_t column) {
  if constexpr (heeds_nodata && std::is_floating_point_v<Sample>) {
    smooth_floats_with_nodata(rows, column);
  } else if constexpr (heeds_nodata) {
    smooth_lanes_with_nodata<Sample>(rows, column);
  } else {
    smooth_lanes<Sample>(rows, column);
  }
}

// The vectors between the first and the last start on a multiple of their width in columns,
// so that in a grid whose rows are whole vectors their stores and the loads from the rows above
// and below are aligned. The first and the last vector overlap their neighbours, which rewrite
// the same values since the source is never written.
template <typename Sample, bool heeds_nodata>
[[gnu::target("avx2")]] void smooth_interior(const RowNeighbourhood& row_record) {
  // A copy of its own, which no store to the result can reach: the compiler keeps the row
  // pointers and the nodata vector in registers instead of loading them again for every vector.
  const RowNeighbourhood rows = row_record;
  constexpr std::int32_t lanes = VECTOR_BYTES / sizeof(Sample);
  static_assert(avx2_narrowest(sizeof(Sample)) == lanes + 2, "one vector between the borders");
  const std::int32_t last_vector_column = rows.width - 1 - lanes;
  smooth_vector<Sample, heeds_nodata>(rows, 1);
  for (std::int32_t column = lanes; column < last_vector_column; column += lanes) {
    smooth_vector<Sample, heeds_nodata>(rows, column);
  }
  smooth_vector<Sample, heeds_nodata>(rows, last_vector_column);
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i equal_lanes(const void* row,
                                                                       std::int32_t column,
                                                                       __m256i wanted) {
  return _mm256_cmpeq_epi16(load_lanes(row, column), wanted);
}

// Whether one of the samples of the four vectors from these columns on is `wanted`.
[[gnu::always_inline, gnu::target("avx2")]] inline bool holds(const void* row,
                                                              std::array<std::int32_t, 4> columns,
                                                              __m256i wanted) {
  const __m256i found = _mm256_or_si256(
      _mm256_or_si256(equal_lanes(row, columns[0], wanted), equal_lanes(row, columns[1], wanted)),
      _mm256_or_si256(equal_lanes(row, columns[2], wanted), equal_lanes(row, columns[3], wanted)));
  return _mm256_testz_si256(found, found) == 0;
}

}  // namespace

// Four vectors at a time, stopping at the first that holds it; the last four end at the row's
// last sample, looking again at some samples before them where the row is no whole number of
// them.
[[gnu::target("avx2")]] bool avx2_row_holds(const void* row, std::int32_t width,
                                            std::uint32_t nodata) {
  constexpr std::int32_t lanes = VECTOR_BYTES / sizeof(std::uint16_t);
  const __m256i wanted = _mm256_set1_epi16(static_cast<std::int16_t>(nodata));
  std::int32_t first = 0;
  for (; first + 4 * lanes <= width; first += 4 * lanes) {
    if (holds(row, {first, first + lanes, first + 2 * lanes, first + 3 * lanes}, wanted)) {
      return true;
    }
  }
  if (first == width) return false;
  const std::int32_t last = width - lanes;
  return holds(row,
               {std::min(first, last), std::min(first + lanes, last),
                std::min(first + 2 * lanes, last), last},
               wanted);
}

// uint8 rows are the portable ones, which the compiler vectorises here in AVX2.
template <SampleType type>
[[gnu::target("avx2")]] void avx2_row(const RowNeighbourhood& rows) {
  if constexpr (type == SampleType::uint8) {
    smooth_row_portably<std::uint8_t>(rows);
  } else {
    smooth_interior<SampleOf<type>, false>(rows);
    smooth_border_columns<SampleOf<type>>(rows);
  }
}

// 16-bit and float32 samples in the lanes above; uint8 ones as the portable rows have them,
// which the compiler vectorises here in AVX2.
template <SampleType type>
[[gnu::target("avx2")]] void avx2_nodata_row(const RowNeighbourhood& rows) {
  if constexpr (type == SampleType::uint8) {
    smooth_row_with_nodata<std::uint8_t>(rows);
  } else {
    smooth_interior<SampleOf<type>, true>(rows);
    nodata_rows::smooth_cell<SampleOf<type>>(rows, 0);
    nodata_rows::smooth_cell<SampleOf<type>>(rows, rows.width - 1);
  }
}

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(avx2_nodata_row)

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(avx2_row)

}  // namespace gridsmooth

#endif

// The AVX2 pass kernel in 16-bit lanes. Only the functions marked with the target attribute use
// AVX2, so the check whether the processor has it runs anywhere.
#include "grid/smooth_pass_kernels.h"

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL

#include <immintrin.h>
// The C library's own record of the processor; its header is C (it uses _Bool), which of the
// C++ compilers only GCC takes.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#define GRIDSMOOTH_C_LIBRARY_KNOWS_THE_PROCESSOR
#include <sys/platform/x86.h>
#endif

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

// Exact mean of four 16-bit vectors. Each pair of neighbours is laid side by side in 32-bit
// lanes, where one multiply-add by ones sums it without overflow; the packing back to 16 bits
// undoes the interleaving, which like the unpacking works within each 128-bit half.
template <typename Sample>
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i mean_of_four_lanes(__m256i left,
                                                                              __m256i right,
                                                                              __m256i up,
                                                                              __m256i down) {
  left = signed_from<Sample>(left);
  right = signed_from<Sample>(right);
  up = signed_from<Sample>(up);
  down = signed_from<Sample>(down);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i low_sums =
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(left, right), ones),
                       _mm256_madd_epi16(_mm256_unpacklo_epi16(up, down), ones));
  const __m256i high_sums =
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(left, right), ones),
                       _mm256_madd_epi16(_mm256_unpackhi_epi16(up, down), ones));
  return signed_from<Sample>(
      _mm256_packs_epi32(quarter<Sample>(low_sums), quarter<Sample>(high_sums)));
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

// The mean of the neighbours with data, in 16-bit lanes exactly as the portable rows reckon it:
// each neighbour a word (a signed one biased by 32768) that counts only where it holds data,
// the quarters and the last two bits summed apart, a negative signed sum raised by count - 1,
// and the quotient by the count, by 3 a multiply-high. Lanes of a vector without nodata take
// the mean of four instead, which is the same and costs less.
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

  const __m256i bias = _mm256_set1_epi16(std::is_signed_v<Sample> ? INT16_MIN : 0);
  const __m256i three = _mm256_set1_epi16(3);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i data_up = _mm256_andnot_si256(lacking_up, _mm256_xor_si256(up, bias));
  const __m256i data_left = _mm256_andnot_si256(lacking_left, _mm256_xor_si256(left, bias));
  const __m256i data_right = _mm256_andnot_si256(lacking_right, _mm256_xor_si256(right, bias));
  const __m256i data_down = _mm256_andnot_si256(lacking_down, _mm256_xor_si256(down, bias));
  const __m256i quarters = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_srli_epi16(data_up, 2), _mm256_srli_epi16(data_left, 2)),
      _mm256_add_epi16(_mm256_srli_epi16(data_right, 2), _mm256_srli_epi16(data_down, 2)));
  const __m256i rests = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_and_si256(data_up, three), _mm256_and_si256(data_left, three)),
      _mm256_add_epi16(_mm256_and_si256(data_right, three), _mm256_and_si256(data_down, three)));
  // Each lacking neighbour's mask is -1.
  const __m256i count = _mm256_add_epi16(
      _mm256_set1_epi16(4), _mm256_add_epi16(_mm256_add_epi16(lacking_up, lacking_left),
                                             _mm256_add_epi16(lacking_right, lacking_down)));
  __m256i quarter = _mm256_add_epi16(quarters, _mm256_srli_epi16(rests, 2));
  __m256i rest = _mm256_and_si256(rests, three);
  if constexpr (std::is_signed_v<Sample>) {
    // Not negative where the biased quarter reaches 8192 times the count.
    const __m256i not_negative =
        _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_slli_epi16(count, 13), quarter), zero);
    const __m256i raised = _mm256_add_epi16(
        rest, _mm256_andnot_si256(not_negative, _mm256_sub_epi16(count, _mm256_set1_epi16(1))));
    quarter = _mm256_add_epi16(quarter, _mm256_srli_epi16(raised, 2));
    rest = _mm256_and_si256(raised, three);
  }
  const __m256i by_one = _mm256_add_epi16(_mm256_slli_epi16(quarter, 2), rest);
  const __m256i by_two =
      _mm256_add_epi16(_mm256_slli_epi16(quarter, 1), _mm256_srli_epi16(rest, 1));
  const __m256i third = _mm256_srli_epi16(
      _mm256_mulhi_epu16(_mm256_add_epi16(quarter, rest), _mm256_set1_epi16(-0x5555)), 1);
  __m256i mean = quarter;
  mean =
      _mm256_blendv_epi8(mean, _mm256_add_epi16(quarter, third), _mm256_cmpeq_epi16(count, three));
  mean = _mm256_blendv_epi8(mean, by_two, _mm256_cmpeq_epi16(count, _mm256_set1_epi16(2)));
  mean = _mm256_blendv_epi8(mean, by_one, _mm256_cmpeq_epi16(count, _mm256_set1_epi16(1)));
  const __m256i keeps = _mm256_or_si256(lacking_cell, _mm256_cmpeq_epi16(count, zero));
  return _mm256_blendv_epi8(_mm256_xor_si256(mean, bias), cell, keeps);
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

template <typename Sample, bool heeds_nodata>
[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_vector(const RowNeighbourhood& rows,
                                                                      std::int32_t column) {
  if constexpr (heeds_nodata) {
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
[[gnu::target("avx2")]] void smooth_interior(const RowNeighbourhood& rows) {
  constexpr std::int32_t lanes = VECTOR_BYTES / sizeof(Sample);
  static_assert(avx2_narrowest(sizeof(Sample)) == lanes + 2, "one vector between the borders");
  const std::int32_t last_vector_column = rows.width - 1 - lanes;
  smooth_vector<Sample, heeds_nodata>(rows, 1);
  for (std::int32_t column = lanes; column < last_vector_column; column += lanes) {
    smooth_vector<Sample, heeds_nodata>(rows, column);
  }
  smooth_vector<Sample, heeds_nodata>(rows, last_vector_column);
}

}  // namespace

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

// 16-bit samples in the lanes above; uint8 and float32 ones as the portable rows have them,
// which the compiler vectorises here in AVX2.
template <SampleType type>
[[gnu::target("avx2")]] void avx2_nodata_row(const RowNeighbourhood& rows) {
  if constexpr (sample_bytes(type) == 2) {
    smooth_interior<SampleOf<type>, true>(rows);
    nodata_rows::smooth_cell<SampleOf<type>>(rows, 0);
    nodata_rows::smooth_cell<SampleOf<type>>(rows, rows.width - 1);
  } else {
    smooth_row_with_nodata<SampleOf<type>>(rows);
  }
}

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(avx2_nodata_row)

GRIDSMOOTH_ROWS_OF_EVERY_TYPE(avx2_row)

// The C library has asked the processor already, at start; every question asked again is a
// CPUID instruction, which a virtual machine traps to its host.
#ifdef GRIDSMOOTH_C_LIBRARY_KNOWS_THE_PROCESSOR
bool processor_runs_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }
#else
bool processor_runs_avx2() { return __builtin_cpu_supports("avx2"); }
#endif

}  // namespace gridsmooth

#endif

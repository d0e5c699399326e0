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

// The vectors between the first and the last start on a multiple of their width in columns,
// so that in a grid whose rows are whole vectors their stores and the loads from the rows above
// and below are aligned. The first and the last vector overlap their neighbours, which rewrite
// the same values since the source is never written.
template <typename Sample>
[[gnu::target("avx2")]] void smooth_interior(const RowNeighbourhood& rows) {
  constexpr std::int32_t lanes = VECTOR_BYTES / sizeof(Sample);
  static_assert(avx2_narrowest(sizeof(Sample)) == lanes + 2, "one vector between the borders");
  const std::int32_t last_vector_column = rows.width - 1 - lanes;
  smooth_lanes<Sample>(rows, 1);
  for (std::int32_t column = lanes; column < last_vector_column; column += lanes) {
    smooth_lanes<Sample>(rows, column);
  }
  smooth_lanes<Sample>(rows, last_vector_column);
}

}  // namespace

template <SampleType type>
[[gnu::target("avx2")]] void avx2_row(const RowNeighbourhood& rows) {
  smooth_interior<SampleOf<type>>(rows);
  smooth_border_columns<SampleOf<type>>(rows);
}

template void avx2_row<SampleType::int16>(const RowNeighbourhood&);
template void avx2_row<SampleType::uint16>(const RowNeighbourhood&);
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
template void avx2_row<SampleType::float32>(const RowNeighbourhood&);
#endif

// The C library has asked the processor already, at start; every question asked again is a
// CPUID instruction, which a virtual machine traps to its host.
#ifdef GRIDSMOOTH_C_LIBRARY_KNOWS_THE_PROCESSOR
bool processor_runs_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }
#else
bool processor_runs_avx2() { return __builtin_cpu_supports("avx2"); }
#endif

}  // namespace gridsmooth

#endif

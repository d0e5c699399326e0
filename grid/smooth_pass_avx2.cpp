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

#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

constexpr std::int32_t LANES = 16;
constexpr std::int32_t FIRST_INTERIOR_COLUMN = 1;
constexpr std::int32_t LAST_VECTOR_COLUMN = GRID_SIDE - 1 - LANES;

// A 32-bit sum divided by 4 toward zero: the magnitude's quarter, given the sum's sign back.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i quarter_toward_zero(__m256i sum) {
  return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_abs_epi32(sum), 2), sum);
}

// Exact mean of four int16 vectors, toward zero. Each pair of neighbours is laid side by side
// in 32-bit lanes, where one multiply-add by ones sums it without overflow; the packing back to
// 16 bits undoes the interleaving, which like the unpacking works within each 128-bit half.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i mean_of_four_lanes(__m256i left,
                                                                              __m256i right,
                                                                              __m256i up,
                                                                              __m256i down) {
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i low_sums =
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(left, right), ones),
                       _mm256_madd_epi16(_mm256_unpacklo_epi16(up, down), ones));
  const __m256i high_sums =
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(left, right), ones),
                       _mm256_madd_epi16(_mm256_unpackhi_epi16(up, down), ones));
  return _mm256_packs_epi32(quarter_toward_zero(low_sums), quarter_toward_zero(high_sums));
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i load_lanes(const std::int16_t* samples) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
}

[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_lanes(const RowNeighbourhood& rows,
                                                                     std::int32_t column) {
  const __m256i mean =
      mean_of_four_lanes(load_lanes(rows.middle + column - 1), load_lanes(rows.middle + column + 1),
                         load_lanes(rows.above + column), load_lanes(rows.below + column));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows.out + column), mean);
}

// The vectors between the first and the last start on a multiple of 16 columns, so their stores
// and the loads from the rows above and below are aligned. The first and the last vector overlap
// their neighbours, which rewrite the same values since the source is never written.
[[gnu::target("avx2")]] void smooth_row_interior(const RowNeighbourhood& rows) {
  smooth_lanes(rows, FIRST_INTERIOR_COLUMN);
  for (std::int32_t column = LANES; column < LAST_VECTOR_COLUMN; column += LANES) {
    smooth_lanes(rows, column);
  }
  smooth_lanes(rows, LAST_VECTOR_COLUMN);
}

}  // namespace

[[gnu::target("avx2")]] void smooth_pass_avx2(const Grid& source, Grid& result) {
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    const RowNeighbourhood rows = row_neighbourhood(source, result, row);
    smooth_row_interior(rows);
    smooth_seam_columns(rows);
  }
}

// The C library has asked the processor already, at start; every question asked again is a
// CPUID instruction, which a virtual machine traps to its host.
#ifdef GRIDSMOOTH_C_LIBRARY_KNOWS_THE_PROCESSOR
bool processor_runs_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }
#else
bool processor_runs_avx2() { return __builtin_cpu_supports("avx2"); }
#endif

}  // namespace gridsmooth

#endif

// The AVX2 pass kernel in 16-bit lanes. Only the functions marked with the target attribute use
// AVX2, so the check whether the processor has it runs anywhere.
#include "grid/smooth_pass_kernels.h"

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL

#include <immintrin.h>

#include "grid/smooth_pass_rows.h"

namespace gridsmooth {

namespace {

constexpr std::int32_t LANES = 16;
constexpr std::int32_t FIRST_INTERIOR_COLUMN = 1;
constexpr std::int32_t LAST_VECTOR_COLUMN = GRID_SIDE - 1 - LANES;

// Exact mean of four int16 vectors, toward zero, without widening. Four times the sum of the
// quarters rounded down (one arithmetic shift each) lies 0 to 12 below the true sum, so the
// wrapped 16-bit sum minus it is that exact remainder. Adding the remainder's quarter gives the
// floor of sum / 4; a negative floor with a non-zero remainder moves up by one toward zero.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i mean_of_four_lanes(__m256i left,
                                                                             __m256i right,
                                                                             __m256i up,
                                                                             __m256i down) {
  const __m256i quarters = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_srai_epi16(left, 2), _mm256_srai_epi16(right, 2)),
      _mm256_add_epi16(_mm256_srai_epi16(up, 2), _mm256_srai_epi16(down, 2)));
  const __m256i wrapped_sum =
      _mm256_add_epi16(_mm256_add_epi16(left, right), _mm256_add_epi16(up, down));
  const __m256i remainder = _mm256_sub_epi16(wrapped_sum, _mm256_slli_epi16(quarters, 2));
  const __m256i floor_mean = _mm256_add_epi16(quarters, _mm256_srli_epi16(remainder, 2));
  const __m256i negative = _mm256_srli_epi16(floor_mean, 15);
  const __m256i inexact = _mm256_and_si256(remainder, _mm256_set1_epi16(3));
  return _mm256_add_epi16(floor_mean, _mm256_min_epu16(inexact, negative));
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i load_lanes(
    const std::int16_t* samples) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
}

[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_lanes(const RowNeighbourhood& rows,
                                                                    std::int32_t column) {
  const __m256i mean = mean_of_four_lanes(
      load_lanes(rows.middle + column - 1), load_lanes(rows.middle + column + 1),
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

bool processor_runs_avx2() { return __builtin_cpu_supports("avx2"); }

}  // namespace gridsmooth

#endif

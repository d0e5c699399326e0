// An AVX2 row kernel in 16-bit lanes, chosen at run time when the processor has AVX2. Only the
// functions marked with the target attribute use AVX2, so the rest of this file runs anywhere.
#include <immintrin.h>

#include "grid/smooth_row.h"

namespace gridsmooth {

namespace {

constexpr std::int32_t LANES = 16;
constexpr std::int32_t LAST_VECTOR_COLUMN = GRID_SIDE - 1 - LANES;

// Exact mean of four int16 vectors, toward zero, without widening. Four times the sum of the
// quarters rounded down (one arithmetic shift each) lies 0 to 12 below the true sum, so the
// wrapped 16-bit sum minus it is that exact remainder. Adding the remainder's quarter gives the
// floor of sum / 4; a negative floor with a non-zero remainder moves up by one toward zero.
__attribute__((target("avx2"))) __m256i mean_of_four_lanes(__m256i left, __m256i right,
                                                          __m256i up, __m256i down) {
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

__attribute__((target("avx2"))) __m256i load_lanes(const std::int16_t* samples) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples));
}

__attribute__((target("avx2"))) void smooth_lanes(const std::int16_t* above,
                                                  const std::int16_t* middle,
                                                  const std::int16_t* below, std::int16_t* out,
                                                  std::int32_t column) {
  const __m256i mean =
      mean_of_four_lanes(load_lanes(middle + column - 1), load_lanes(middle + column + 1),
                         load_lanes(above + column), load_lanes(below + column));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + column), mean);
}

// 1022 interior columns are 63 full vectors and 14 more; the last vector overlaps the one
// before it, which rewrites the same values since the source is never written.
__attribute__((target("avx2"))) void smooth_row_interior_avx2(const std::int16_t* above,
                                                              const std::int16_t* middle,
                                                              const std::int16_t* below,
                                                              std::int16_t* out) {
  for (std::int32_t column = 1; column < LAST_VECTOR_COLUMN; column += LANES) {
    smooth_lanes(above, middle, below, out, column);
  }
  smooth_lanes(above, middle, below, out, LAST_VECTOR_COLUMN);
}

}  // namespace

RowInteriorKernel fastest_row_interior_kernel() {
  return __builtin_cpu_supports("avx2") ? smooth_row_interior_avx2 : smooth_row_interior_plain;
}

}  // namespace gridsmooth

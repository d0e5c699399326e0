// The tool's own pass: its 1024 x 1024 signed grid wrapped at the edges. The kernels of the
// table take rows of any width, type and edge mode through a row record; here the side is a
// constant, the three rows are pointers held in registers, and the border columns are taken in
// the first and last vector of each row, their wrapped neighbours shifted in from the row's
// other end. Where the processor has a faster kernel than AVX2, or none, a table of the tool's
// own rows runs.
#include "grid/tool_pass.h"

#include <cstddef>

#include "grid/smooth_pass.h"

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
#include <immintrin.h>
#endif

namespace gridsmooth {

namespace {

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL

constexpr std::int32_t LANES = 16;
constexpr std::int32_t LAST_VECTOR = GRID_SIDE - LANES;

// Cells `column` to `column` + 15 as 32-bit sums, the low eight and the high eight of each
// 128-bit half, of the pairs laid side by side: one multiply-add by ones sums a pair.
struct PairSums {
  __m256i low;
  __m256i high;
};

[[gnu::always_inline, gnu::target("avx2")]] inline PairSums pair_sums(__m256i a, __m256i b) {
  const __m256i ones = _mm256_set1_epi16(1);
  return {_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), ones),
          _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), ones)};
}

// A 32-bit sum divided by 4 toward zero: the magnitude's quarter, given the sum's sign back.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i quarter_toward_zero(__m256i sum) {
  return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_abs_epi32(sum), 2), sum);
}

[[gnu::always_inline, gnu::target("avx2")]] inline __m256i load(const std::int16_t* cells) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
}

[[gnu::always_inline, gnu::target("avx2")]] inline void store_mean(std::int16_t* out, __m256i left,
                                                                   __m256i right, __m256i up,
                                                                   __m256i down) {
  const PairSums across = pair_sums(left, right);
  const PairSums along = pair_sums(up, down);
  const __m256i mean =
      _mm256_packs_epi32(quarter_toward_zero(_mm256_add_epi32(across.low, along.low)),
                         quarter_toward_zero(_mm256_add_epi32(across.high, along.high)));
  _mm256_store_si256(reinterpret_cast<__m256i*>(out), mean);
}

// One row of the result. The neighbours of columns 0 and 1023 across the seam come from one
// vector that holds columns 1016 to 1023 and 0 to 7: shifted by one cell against the row's
// first vector it gives their left neighbours, against its last their right ones.
[[gnu::always_inline, gnu::target("avx2")]] inline void smooth_tool_row(const std::int16_t* above,
                                                                        const std::int16_t* middle,
                                                                        const std::int16_t* below,
                                                                        std::int16_t* out) {
  const __m256i first = load(middle);
  const __m256i last = load(middle + LAST_VECTOR);
  const __m256i seam = _mm256_permute2x128_si256(last, first, 0x21);
  store_mean(out, _mm256_alignr_epi8(first, seam, 14), load(middle + 1), load(above), load(below));
  // Two vectors a turn halve what the loop itself costs; 62 vectors lie between.
#pragma GCC unroll 2
  for (std::int32_t column = LANES; column < LAST_VECTOR; column += LANES) {
    store_mean(out + column, load(middle + column - 1), load(middle + column + 1),
               load(above + column), load(below + column));
  }
  store_mean(out + LAST_VECTOR, load(middle + LAST_VECTOR - 1), _mm256_alignr_epi8(seam, last, 2),
             load(above + LAST_VECTOR), load(below + LAST_VECTOR));
}

#endif

// The tool's own table: only the rows of its signed grid without nodata, from the kernels its
// pass takes where AVX2 is not the best, so that the tool links no rows of other types.
#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
constexpr TypeRows TOOL_AVX512_ROWS[] = {
    {SampleType::int16, false, AVX512_NARROWEST, avx512_row<SampleType::int16>}};
#endif
constexpr TypeRows TOOL_PLAIN_ROWS[] = {
    {SampleType::int16, false, 1, plain_row<SampleType::int16>}};

constexpr PassKernel TOOL_KERNELS[] = {
#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
    {"avx512", processor_runs_avx512, TOOL_AVX512_ROWS},
#endif
    {"plain", runs_on_any_processor, TOOL_PLAIN_ROWS},
};

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
bool avx2_is_the_best_kernel() {
#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
  if (processor_runs_avx512()) return false;
#endif
  return processor_runs_avx2();
}

#endif

}  // namespace

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
[[gnu::target("avx2")]] void smooth_tool_grid_avx2(const Grid& source, Grid& result) {
  const auto row_of = [](const Grid& grid, std::int32_t row) {
    return grid.cells + static_cast<std::size_t>(row & (GRID_SIDE - 1)) * GRID_SIDE;
  };
  for (std::int32_t row = 0; row < GRID_SIDE; ++row) {
    smooth_tool_row(row_of(source, row - 1), row_of(source, row), row_of(source, row + 1),
                    result.cells + static_cast<std::size_t>(row) * GRID_SIDE);
  }
}
#endif

void smooth_pass(const Grid& source, Grid& result) {
#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
  if (avx2_is_the_best_kernel()) {
    smooth_tool_grid_avx2(source, result);
    return;
  }
#endif
  smooth_pass_with(TOOL_KERNELS, GridView{source.cells, GRID_SIDE, GRID_SIDE, SampleType::int16},
                   result.cells, {});
}

}  // namespace gridsmooth

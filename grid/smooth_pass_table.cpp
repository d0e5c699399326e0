// The kernels of this build, and the passes that choose among them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

namespace {

#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
// Each entry gives a sample type, whether nodata is looked for, the narrowest width for the row
// function and the function itself. The two 16-bit nodata entries also carry a row search, which
// is the AVX2 one, so this table depends on AVX2 code too.
constexpr TypeRows AVX512_ROWS[] = {
    {SampleType::int16, false, AVX512_NARROWEST, avx512_row<SampleType::int16>},
    {SampleType::uint16, false, AVX512_NARROWEST, avx512_row<SampleType::uint16>},
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
    {SampleType::float32, false, AVX512_FLOAT_NARROWEST, avx512_row<SampleType::float32>},
    {SampleType::float32, true, AVX512_FLOAT_NARROWEST, avx512_nodata_row<SampleType::float32>},
#endif
    {SampleType::uint8, false, 1, avx512_row<SampleType::uint8>},
    {SampleType::uint8, true, 1, avx512_nodata_row<SampleType::uint8>},
    {SampleType::int16, true, AVX512_NODATA_NARROWEST, avx512_nodata_row<SampleType::int16>,
     avx2_row_holds},
    {SampleType::uint16, true, AVX512_NODATA_NARROWEST, avx512_nodata_row<SampleType::uint16>,
     avx2_row_holds},
};
#endif

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
constexpr TypeRows AVX2_ROWS[] = {
    {SampleType::int16, false, avx2_narrowest(2), avx2_row<SampleType::int16>},
    {SampleType::uint16, false, avx2_narrowest(2), avx2_row<SampleType::uint16>},
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
    {SampleType::float32, false, avx2_narrowest(4), avx2_row<SampleType::float32>},
    {SampleType::float32, true, avx2_narrowest(4), avx2_nodata_row<SampleType::float32>},
#endif
    {SampleType::uint8, false, 1, avx2_row<SampleType::uint8>},
    {SampleType::uint8, true, 1, avx2_nodata_row<SampleType::uint8>},
    {SampleType::int16, true, avx2_narrowest(2), avx2_nodata_row<SampleType::int16>,
     avx2_row_holds},
    {SampleType::uint16, true, avx2_narrowest(2), avx2_nodata_row<SampleType::uint16>,
     avx2_row_holds},
};
#endif

// Both nodata settings of each type in the vector tables appear here with a narrowest width of 1,
// so a row too narrow for a vector entry still has one to fall back on. A type added to those
// tables needs its pair here as well.
constexpr TypeRows PLAIN_ROWS[] = {
    {SampleType::int16, false, 1, plain_row<SampleType::int16>},
    {SampleType::uint16, false, 1, plain_row<SampleType::uint16>},
    {SampleType::uint8, false, 1, plain_row<SampleType::uint8>},
    {SampleType::int16, true, 1, plain_nodata_row<SampleType::int16>},
    {SampleType::uint16, true, 1, plain_nodata_row<SampleType::uint16>},
    {SampleType::uint8, true, 1, plain_nodata_row<SampleType::uint8>},
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
    {SampleType::float32, false, 1, plain_row<SampleType::float32>},
    {SampleType::float32, true, 1, plain_nodata_row<SampleType::float32>},
#endif
};

// Order matters: chosen_pass_kernel takes the first entry that runs here, and kernels_from hands
// on an entry with those after it. The plain kernel is built unconditionally and must stay last.
constexpr PassKernel KERNELS[] = {
#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
    {"avx512", processor_runs_avx512, AVX512_ROWS},
#endif
#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
    {"avx2", processor_runs_avx2, AVX2_ROWS},
#endif
    {"plain", runs_on_any_processor, PLAIN_ROWS},
};

// `kernel` and those after it in the table.
std::span<const PassKernel> kernels_from(const PassKernel& kernel) {
  const std::span<const PassKernel> kernels = KERNELS;
  // The index comes from the entry's address, so the reference must be to an element of KERNELS
  // itself; a copy would give a meaningless offset. With all three built, avx2 sits at index 1 and
  // yields avx2 and plain.
  return kernels.subspan(static_cast<std::size_t>(&kernel - kernels.data()));
}

}  // namespace

bool pass_takes(SampleType type) { return some_kernel_takes(KERNELS, type); }

std::span<const PassKernel> pass_kernels() { return KERNELS; }

const PassKernel& chosen_pass_kernel() {
  for (const PassKernel& kernel : KERNELS) {
    if (kernel.runs_here()) return kernel;
  }
  // The last entry is plain in every build, so there is a kernel to return even if each check
  // above says no.
  return KERNELS[std::size(KERNELS) - 1];
}

// Kernels earlier in the table are left out, so asking for plain can never yield a vector row.
PassPlan plan_pass(const PassKernel& kernel, const GridView& source, void* result,
                   const PassOptions& options) {
  return plan_pass(kernels_from(kernel), source, result, options);
}

void smooth_pass_with(const PassKernel& kernel, const GridView& source, void* result,
                      const PassOptions& options) {
  smooth_pass_with(kernels_from(kernel), source, result, options);
}

void smooth_pass(const GridView& source, void* result, const PassOptions& options) {
  smooth_pass_with(KERNELS, source, result, options);
}

}  // namespace gridsmooth

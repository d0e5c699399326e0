#include "grid/smooth_pass.h"

#include <cstddef>
#include <optional>

#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

namespace {

bool runs_everywhere() { return true; }

constexpr PassKernel KERNELS[] = {
#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
    {"avx512", processor_runs_avx512, AVX512_NARROWEST, smooth_row_avx512_signed,
     smooth_row_avx512_unsigned},
#endif
#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
    {"avx2", processor_runs_avx2, AVX2_NARROWEST, smooth_row_avx2_signed, smooth_row_avx2_unsigned},
#endif
    {"plain", runs_everywhere, 1, smooth_row_plain_signed, smooth_row_plain_unsigned},
};

// `asked`, or the first kernel after it that runs here and takes rows this wide.
const PassKernel& serving_kernel(const PassKernel& asked, std::int32_t width) {
  const std::span<const PassKernel> kernels = KERNELS;
  for (const PassKernel* kernel = &asked; kernel != &kernels.back(); ++kernel) {
    if (kernel->runs_here() && width >= kernel->narrowest) return *kernel;
  }
  return kernels.back();
}

// The word that marks nodata, if the value is one the sample type holds.
std::optional<std::uint16_t> nodata_word(SampleType type, std::optional<std::int32_t> nodata) {
  if (!nodata) return std::nullopt;
  const std::int32_t lowest = type == SampleType::int16 ? INT16_MIN : 0;
  const std::int32_t highest = type == SampleType::int16 ? INT16_MAX : UINT16_MAX;
  if (*nodata < lowest || *nodata > highest) return std::nullopt;
  return static_cast<std::uint16_t>(*nodata);
}

const std::uint16_t* source_row(const PassPlan& plan, std::int32_t row) {
  const std::int32_t inside = neighbour_index(row, plan.height, plan.edges);
  return plan.source + static_cast<std::size_t>(inside) * static_cast<std::size_t>(plan.width);
}

// What every row of the plan shares; the rows themselves are set row by row.
RowNeighbourhood shared_part(const PassPlan& plan) {
  return {nullptr,
          nullptr,
          nullptr,
          nullptr,
          plan.width,
          neighbour_index(-1, plan.width, plan.edges),
          neighbour_index(plan.width, plan.width, plan.edges),
          plan.nodata};
}

}  // namespace

std::span<const PassKernel> pass_kernels() { return KERNELS; }

const PassKernel& chosen_pass_kernel() { return serving_kernel(KERNELS[0], INT32_MAX); }

PassPlan plan_pass(const PassKernel& kernel, const GridView& source, void* result,
                   const PassOptions& options) {
  PassPlan plan{static_cast<const std::uint16_t*>(source.samples),
                static_cast<std::uint16_t*>(result),
                source.width,
                source.height,
                options.edges,
                0,
                nullptr};
  if (const std::optional<std::uint16_t> nodata = nodata_word(source.type, options.nodata)) {
    plan.nodata = *nodata;
    plan.row = nodata_rows(source.type);
  } else {
    const PassKernel& serving = serving_kernel(kernel, source.width);
    plan.row = source.type == SampleType::int16 ? serving.signed_rows : serving.unsigned_rows;
  }
  return plan;
}

void smooth_rows(const PassPlan& plan, std::int32_t first, std::int32_t end) {
  RowNeighbourhood rows = shared_part(plan);
  const std::size_t width = static_cast<std::size_t>(plan.width);
  for (std::int32_t row = first; row < end; ++row) {
    rows.middle = plan.source + static_cast<std::size_t>(row) * width;
    rows.above = row > 0 ? rows.middle - width : source_row(plan, row - 1);
    rows.below = row < plan.height - 1 ? rows.middle + width : source_row(plan, row + 1);
    rows.out = plan.result + static_cast<std::size_t>(row) * width;
    plan.row(rows);
  }
}

void smooth_pass_with(const PassKernel& kernel, const GridView& source, void* result,
                      const PassOptions& options) {
  if (!source.has_cells()) return;
  const PassPlan plan = plan_pass(kernel, source, result, options);
  smooth_rows(plan, 0, plan.height);
}

void smooth_pass(const GridView& source, void* result, const PassOptions& options) {
  smooth_pass_with(KERNELS[0], source, result, options);
}

}  // namespace gridsmooth

#include "grid/smooth_pass.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

namespace {

bool runs_everywhere() { return true; }

#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
constexpr TypeRows AVX512_ROWS[] = {
    {SampleType::int16, false, AVX512_NARROWEST, avx512_row<SampleType::int16>},
    {SampleType::uint16, false, AVX512_NARROWEST, avx512_row<SampleType::uint16>},
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
    {SampleType::float32, false, AVX512_FLOAT_NARROWEST, avx512_row<SampleType::float32>},
    {SampleType::float32, true, AVX512_FLOAT_NARROWEST, avx512_nodata_row<SampleType::float32>},
#endif
    {SampleType::uint8, false, 1, avx512_row<SampleType::uint8>},
    {SampleType::uint8, true, 1, avx512_nodata_row<SampleType::uint8>},
    {SampleType::int16, true, AVX512_NODATA_NARROWEST, avx512_nodata_row<SampleType::int16>},
    {SampleType::uint16, true, AVX512_NODATA_NARROWEST, avx512_nodata_row<SampleType::uint16>},
};
#endif

#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
constexpr TypeRows AVX2_ROWS[] = {
    {SampleType::int16, false, avx2_narrowest(2), avx2_row<SampleType::int16>},
    {SampleType::uint16, false, avx2_narrowest(2), avx2_row<SampleType::uint16>},
#ifdef GRIDSMOOTH_HAS_FLOAT_ROWS
    {SampleType::float32, false, avx2_narrowest(4), avx2_row<SampleType::float32>},
    {SampleType::float32, true, 1, avx2_nodata_row<SampleType::float32>},
#endif
    {SampleType::uint8, false, 1, avx2_row<SampleType::uint8>},
    {SampleType::uint8, true, 1, avx2_nodata_row<SampleType::uint8>},
    {SampleType::int16, true, avx2_narrowest(2), avx2_nodata_row<SampleType::int16>},
    {SampleType::uint16, true, avx2_narrowest(2), avx2_nodata_row<SampleType::uint16>},
};
#endif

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

constexpr PassKernel KERNELS[] = {
#ifdef GRIDSMOOTH_HAS_AVX512_KERNEL
    {"avx512", processor_runs_avx512, AVX512_ROWS},
#endif
#ifdef GRIDSMOOTH_HAS_AVX2_KERNEL
    {"avx2", processor_runs_avx2, AVX2_ROWS},
#endif
    {"plain", runs_everywhere, PLAIN_ROWS},
};

// The rows of `asked`, or of the first kernel after it that runs here and has rows of the type
// this wide; none where no kernel has rows of the type.
const TypeRows* serving_rows(const PassKernel& asked, SampleType type, bool nodata,
                             std::int32_t width) {
  const std::span<const PassKernel> kernels = KERNELS;
  for (const PassKernel* kernel = &asked; kernel != kernels.data() + kernels.size(); ++kernel) {
    if (!kernel->runs_here()) continue;
    const TypeRows* rows = kernel->rows_for(type, nodata);
    if (rows != nullptr && width >= rows->narrowest) return rows;
  }
  return nullptr;
}

// The bits of the sample that marks nodata, if the value marks any cell of the type.
std::optional<std::uint32_t> nodata_bits(SampleType type, std::optional<double> nodata) {
  if (!nodata) return std::nullopt;
  const double value = *nodata;
  if (type == SampleType::float32) {
    if (std::isnan(value))
      return std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
    if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max())
      return std::nullopt;
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
  }
  const double lowest = type == SampleType::int16 ? INT16_MIN : 0;
  const double highest = type == SampleType::int16    ? INT16_MAX
                         : type == SampleType::uint16 ? UINT16_MAX
                                                      : UINT8_MAX;
  if (!(value >= lowest && value <= highest) || value != std::floor(value)) return std::nullopt;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) &
         ((std::uint32_t{1} << (8 * sample_bytes(type))) - 1);
}

const std::byte* source_row(const PassPlan& plan, std::int32_t row) {
  const std::int32_t inside = neighbour_index(row, plan.height, plan.edges);
  return plan.source + static_cast<std::size_t>(inside) * plan.row_bytes;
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

const TypeRows* PassKernel::rows_for(SampleType type, bool nodata) const {
  for (const TypeRows& each : rows) {
    if (each.type == type && each.heeds_nodata == nodata) return &each;
  }
  return nullptr;
}

bool pass_takes(SampleType type) {
  return serving_rows(KERNELS[0], type, false, INT32_MAX) != nullptr;
}

std::span<const PassKernel> pass_kernels() { return KERNELS; }

const PassKernel& chosen_pass_kernel() {
  for (const PassKernel& kernel : KERNELS) {
    if (kernel.runs_here()) return kernel;
  }
  return KERNELS[std::size(KERNELS) - 1];
}

PassPlan plan_pass(const PassKernel& kernel, const GridView& source, void* result,
                   const PassOptions& options) {
  const std::optional<std::uint32_t> nodata = nodata_bits(source.type, options.nodata);
  const TypeRows* rows = serving_rows(kernel, source.type, nodata.has_value(), source.width);
  // A type that no kernel of this build smooths (floats in the Windows tool): a caller's fault,
  // stopped without the C library, which the Windows tool does not link.
  if (rows == nullptr) __builtin_trap();
  return {static_cast<const std::byte*>(source.samples),
          static_cast<std::byte*>(result),
          source.width,
          source.height,
          static_cast<std::size_t>(source.width) * sample_bytes(source.type),
          options.edges,
          nodata.value_or(0),
          rows->row};
}

void smooth_rows(const PassPlan& plan, std::int32_t first, std::int32_t end) {
  RowNeighbourhood rows = shared_part(plan);
  for (std::int32_t row = first; row < end; ++row) {
    const std::byte* middle = plan.source + static_cast<std::size_t>(row) * plan.row_bytes;
    rows.middle = middle;
    rows.above = row > 0 ? middle - plan.row_bytes : source_row(plan, row - 1);
    rows.below = row < plan.height - 1 ? middle + plan.row_bytes : source_row(plan, row + 1);
    rows.out = plan.result + static_cast<std::size_t>(row) * plan.row_bytes;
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

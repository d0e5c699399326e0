// What a pass does with whichever table of kernels it is given: the choice of the rows and of
// the neighbours outside the grid.
#include "grid/smooth_pass.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "grid/smooth_pass_kernels.h"
#include "grid/smooth_pass_voids.h"

namespace gridsmooth {

namespace {

// The rows of the first of `kernels` that runs here and has rows of the type this wide; none
// where no kernel has rows of the type.
const TypeRows* serving_rows(std::span<const PassKernel> kernels, SampleType type, bool nodata,
                             std::int32_t width) {
  for (const PassKernel& kernel : kernels) {
    if (!kernel.runs_here()) continue;
    const TypeRows* rows = kernel.rows_for(type, nodata);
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

// The index of the source row that stands for `row`, one step from the grid at most.
std::int32_t source_row_index(const PassPlan& plan, std::int32_t row) {
  return neighbour_index(row, plan.height, plan.edges);
}

template <typename Byte>
Byte* row_at(Byte* rows, const PassPlan& plan, std::int32_t index) {
  return rows + static_cast<std::size_t>(index) * plan.row_bytes;
}

const std::byte* source_row(const PassPlan& plan, std::int32_t row) {
  return row_at(plan.source, plan, source_row_index(plan, row));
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

// The rows with nodata, each source row searched once: a result row none of whose source rows
// holds a void is smoothed as a grid without nodata, which is the same there.
void smooth_rows_with_voids(const PassPlan& plan, std::int32_t first, std::int32_t end) {
  VoidRows voids(plan.search_voids, plan.source, plan.row_bytes, plan.width, plan.nodata);
  RowNeighbourhood rows = shared_part(plan);
  for (std::int32_t row = first; row < end; ++row) {
    const std::int32_t above = source_row_index(plan, row - 1);
    const std::int32_t below = source_row_index(plan, row + 1);
    rows.middle = row_at(plan.source, plan, row);
    rows.above = row_at(plan.source, plan, above);
    rows.below = row_at(plan.source, plan, below);
    rows.out = row_at(plan.result, plan, row);
    (voids.near(above, row, below) ? plan.row : plan.row_without_voids)(rows);
  }
}

}  // namespace

const TypeRows* PassKernel::rows_for(SampleType type, bool nodata) const {
  for (const TypeRows& each : rows) {
    if (each.type == type && each.heeds_nodata == nodata) return &each;
  }
  return nullptr;
}

bool some_kernel_takes(std::span<const PassKernel> kernels, SampleType type) {
  return serving_rows(kernels, type, false, INT32_MAX) != nullptr;
}

PassPlan plan_pass(std::span<const PassKernel> kernels, const GridView& source, void* result,
                   const PassOptions& options) {
  const std::optional<std::uint32_t> nodata = nodata_bits(source.type, options.nodata);
  const TypeRows* rows = serving_rows(kernels, source.type, nodata.has_value(), source.width);
  const TypeRows* rows_without_voids = serving_rows(kernels, source.type, false, source.width);
  // A type that no kernel of this build smooths (floats in the Windows tool): a caller's fault,
  // stopped without the C library, which the Windows tool does not link.
  if (rows == nullptr || rows_without_voids == nullptr) __builtin_trap();
  return {static_cast<const std::byte*>(source.samples),
          static_cast<std::byte*>(result),
          source.width,
          source.height,
          static_cast<std::size_t>(source.width) * sample_bytes(source.type),
          options.edges,
          nodata.value_or(0),
          rows->row,
          rows->search_voids,
          rows_without_voids->row};
}

void smooth_rows(const PassPlan& plan, std::int32_t first, std::int32_t end) {
  if (plan.search_voids != nullptr) {
    smooth_rows_with_voids(plan, first, end);
    return;
  }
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

void smooth_pass_with(std::span<const PassKernel> kernels, const GridView& source, void* result,
                      const PassOptions& options) {
  if (!source.has_cells()) return;
  const PassPlan plan = plan_pass(kernels, source, result, options);
  smooth_rows(plan, 0, plan.height);
}

}  // namespace gridsmooth

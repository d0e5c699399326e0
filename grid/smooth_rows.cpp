/*
 * Smooths single rows with the row function that a plan for a one-row grid of the same type and
 * width selects. The choice and the border columns are settled once at construction, and each call
 * adds its row pointers.
 */
#include "grid/smooth_rows.h"

namespace gridsmooth {

namespace {

PassPlan plan_of_rows(SampleType type, std::int32_t width, const PassOptions& options) {
  return plan_pass(pass_kernels().front(), {nullptr, width, 1, type}, nullptr, options);
}

}  // namespace

RowPass::RowPass(SampleType type, std::int32_t width, const PassOptions& options) {
  const PassPlan plan = plan_of_rows(type, width, options);
  shared_ = {nullptr,
             nullptr,
             nullptr,
             nullptr,
             width,
             neighbour_index(-1, width, options.edges),
             neighbour_index(width, width, options.edges),
             plan.nodata};
  row_ = plan.row;
}

void RowPass::smooth_row(const void* above, const void* middle, const void* below,
                         void* out) const {
  // Filling in a copy leaves the object unchanged, so several threads can share it.
  RowNeighbourhood rows = shared_;
  rows.above = above;
  rows.middle = middle;
  rows.below = below;
  rows.out = out;
  row_(rows);
}

}  // namespace gridsmooth

// One pass a row at a time, for callers that hold only the rows around the row they smooth (a
// grid streamed through a few rows at a time): the same kernel, the same border columns and the
// same bytes as smooth_pass gives that row of the whole grid, given the rows above and below as
// the edge mode finds them.
#pragma once

#include <cstdint>

#include "grid/smooth_pass.h"
#include "grid/smooth_pass_kernels.h"

namespace gridsmooth {

class RowPass {
 public:
  // Rows `width` samples of `type` wide; `type` must be one that `pass_takes`.
  RowPass(SampleType type, std::int32_t width, const PassOptions& options);

  // The result row from the source rows above, at and below it, each `width` samples.
  void smooth_row(const void* above, const void* middle, const void* below, void* out) const;

 private:
  RowNeighbourhood shared_;
  RowFunction row_;
};

}  // namespace gridsmooth

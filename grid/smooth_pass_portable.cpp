// Targets without a hand-written kernel run the plain one.
#include "grid/smooth_row.h"

namespace gridsmooth {

RowInteriorKernel fastest_row_interior_kernel() { return smooth_row_interior_plain; }

}  // namespace gridsmooth

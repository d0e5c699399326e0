#include "runtime/platform/memory.h"

namespace gridsmooth {

// Large pages on Windows need a privilege that a console tool does not hold.
void prefer_huge_pages(void*, std::size_t) {}

}  // namespace gridsmooth

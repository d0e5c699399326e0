// Linux (MADV_HUGEPAGE): the huge-page hint.
#include "runtime/platform/memory.h"

#include <sys/mman.h>

namespace gridsmooth {

void prefer_huge_pages(void* start, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  madvise(start, bytes, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace gridsmooth

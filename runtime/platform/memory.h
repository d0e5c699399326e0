// Hints to the system about how large static blocks of memory are used.
#pragma once

#include <cstddef>

namespace gridsmooth {

// Asks for [start, start + bytes) to be backed by huge pages where the system offers them, so
// that filling a block costs a page fault or two instead of hundreds. Only a hint: nothing
// fails when the system declines.
void prefer_huge_pages(void* start, std::size_t bytes);

}  // namespace gridsmooth

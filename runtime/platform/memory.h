// Hints to the system about how large static blocks of memory are used.
#pragma once

#include <cstddef>

namespace gridsmooth {

// The start a static block needs for `prefer_huge_pages` to back it with huge pages: 2 MiB,
// where the system has them. A PE image cannot align a section beyond 8 KiB, and Windows gives
// a console tool no large pages anyway, so there a cache line.
#ifdef _WIN32
inline constexpr std::size_t HUGE_PAGE_ALIGNMENT = 64;
#else
inline constexpr std::size_t HUGE_PAGE_ALIGNMENT = std::size_t{2} << 20;
#endif

// Asks for [start, start + bytes) to be backed by huge pages where the system offers them, so
// that filling a block costs a page fault or two instead of hundreds. Only a hint: nothing
// fails when the system declines.
void prefer_huge_pages(void* start, std::size_t bytes);

}  // namespace gridsmooth

// The arena pool: one static block, so the image needs no allocator. Strings are cut from its top
// downward; the one resized block, the argument table, lies at its bottom and grows in place.
//
// Sized for the longest command line Windows delivers, 32,767 characters. A stored argument of
// L bytes takes at least L + 1 characters of the line (itself and the separator before it; an
// empty one, written "", 3) and L + 1 bytes of string and 4 of table: at most 3 bytes per
// character, reached at L = 1. The program flow's two copies each of arguments 1 and 2 add
// 2 (L + 1) bytes to those two, 4 bytes beyond that bound each. So no line needs more than
// 3 x 32,767 + 8 bytes, and argument 0 (256 bytes at most), its entry, the last one and the
// table's step of 8 entries add 292: 98,601 in all, which 100 KiB holds.
#include <cstddef>

#include "runtime/memory_pool.h"

namespace gridsmooth {
namespace {

constexpr std::size_t ARENA_SIZE = 100u << 10;

alignas(std::max_align_t) char arena[ARENA_SIZE];
std::size_t table_bytes = 0;
std::size_t strings_start = ARENA_SIZE;

}  // namespace

char* pool_allocate(std::size_t bytes) {
  if (bytes > strings_start - table_bytes) return nullptr;
  strings_start -= bytes;
  return arena + strings_start;
}

// `block` is the table, or null before it exists: the table is the one block that is resized.
void* pool_resize(void*, std::size_t bytes) {
  if (bytes > strings_start) return nullptr;
  table_bytes = bytes;
  return arena;
}

}  // namespace gridsmooth

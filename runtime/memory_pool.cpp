// The heap pool. Byte strings are cut one after another from large blocks, so each costs its own
// length and no more; the blocks are chained from one static link, so every string the pool
// handed out stays reachable until the process ends. The table is a block of its own, resized
// with `realloc` (in place where the allocator can) and reachable through `argument_table`.
#include "runtime/memory_pool.h"

#include <cstdlib>

namespace gridsmooth {
namespace {

constexpr std::size_t BLOCK_SIZE = 64u << 10;
// A request above this gets a block of its own, so no more than this is ever left unused at
// the end of a block.
constexpr std::size_t LARGEST_CUT = BLOCK_SIZE / 4;

struct BlockLink {
  BlockLink* previous;
};

BlockLink* newest_block = nullptr;
char* free_start = nullptr;
std::size_t free_bytes = 0;

// Storage of `bytes` after a link into the chain; null when memory runs out.
char* take_block(std::size_t bytes) {
  auto* link = static_cast<BlockLink*>(std::malloc(sizeof(BlockLink) + bytes));
  if (link == nullptr) return nullptr;
  link->previous = newest_block;
  newest_block = link;
  return reinterpret_cast<char*>(link + 1);
}

}  // namespace

char* pool_allocate(std::size_t bytes) {
  if (bytes > LARGEST_CUT) return take_block(bytes);
  if (bytes > free_bytes) {
    char* block = take_block(BLOCK_SIZE);
    if (block == nullptr) return nullptr;
    free_start = block;
    free_bytes = BLOCK_SIZE;
  }
  char* storage = free_start;
  free_start += bytes;
  free_bytes -= bytes;
  return storage;
}

void* pool_resize(void* block, std::size_t bytes) { return std::realloc(block, bytes); }

}  // namespace gridsmooth

// Blocks of a megabyte or more, the grids and the files' bytes, are mapped on transparent huge
// pages where the system allows them: a grid then costs one page fault instead of 512, which
// in a virtual machine is most of a run's time. A large block given back is kept for the next
// one of its size, so that a batch of grids faults in and clears its pages once, not for every
// grid, and threads that take and give back blocks at once cannot fragment a heap into ever
// new pages. Kept blocks go back to the system where a new one would make the run hold more
// than it ever had in use at once. Every other block comes from malloc as before.
//
// Assumes Linux: mmap, munmap and madvise(MADV_HUGEPAGE), which may be refused and costs
// nothing but speed then.
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t LARGE_BLOCK = std::size_t{1} << 20;

// Each block mapped here, in use or kept. More large blocks at once than this, and the
// rest come from malloc, as every block did before.
class LargeBlocks {
 public:
  void* take(std::size_t bytes) {
    const std::lock_guard lock(mutex_);
    Block* block = take_kept(bytes);
    if (block == nullptr) block = map_new(bytes);
    if (block == nullptr) return nullptr;
    in_use_ += block->bytes;
    most_in_use_ = std::max(most_in_use_, in_use_);
    return block->start;
  }

  // False for a block that is not one of these.
  bool give(void* block) {
    // Blocks from malloc are seldom on a huge page's bound: most are told apart without the
    // lock.
    if (reinterpret_cast<std::uintptr_t>(block) % HUGE_PAGE != 0) return false;
    const std::lock_guard lock(mutex_);
    for (Block& slot : blocks_) {
      if (slot.start == block && slot.in_use) {
        slot.in_use = false;
        in_use_ -= slot.bytes;
        kept_ += slot.bytes;
        return true;
      }
    }
    return false;
  }

 private:
  struct Block {
    void* start = nullptr;  // nullptr: a free slot
    std::size_t bytes = 0;
    bool in_use = false;
  };

  // The smallest kept block that holds `bytes` and is at most twice as large: a grid may take
  // the block its file's bytes were read into.
  Block* take_kept(std::size_t bytes) {
    Block* best = nullptr;
    for (Block& slot : blocks_) {
      if (slot.start != nullptr && !slot.in_use && slot.bytes >= bytes && slot.bytes / 2 <= bytes &&
          (best == nullptr || slot.bytes < best->bytes)) {
        best = &slot;
      }
    }
    if (best != nullptr) {
      best->in_use = true;
      kept_ -= best->bytes;
    }
    return best;
  }

  Block* map_new(std::size_t bytes) {
    Block* const slot = free_slot();
    if (slot == nullptr) return nullptr;
    give_kept_back(std::max(most_in_use_, in_use_ + bytes) - bytes - in_use_);
    void* mapped = map(bytes);
    if (mapped == nullptr) {
      give_kept_back(0);
      mapped = map(bytes);
    }
    if (mapped == nullptr) return nullptr;
    *slot = {mapped, bytes, true};
    return slot;
  }

  // Kept blocks back to the system until at most `most` bytes are kept.
  void give_kept_back(std::size_t most) {
    for (Block& slot : blocks_) {
      if (kept_ <= most) return;
      if (slot.start != nullptr && !slot.in_use) {
        ::munmap(slot.start, slot.bytes);
        kept_ -= slot.bytes;
        slot = {};
      }
    }
  }

  Block* free_slot() {
    for (Block& slot : blocks_) {
      if (slot.start == nullptr) return &slot;
    }
    return nullptr;
  }

  // `bytes`, a multiple of a huge page, on a huge page's bound.
  static void* map(std::size_t bytes) {
    void* const mapped = ::mmap(nullptr, bytes + HUGE_PAGE, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto* const first = static_cast<std::byte*>(mapped);
    const std::size_t before =
        (HUGE_PAGE - reinterpret_cast<std::uintptr_t>(first) % HUGE_PAGE) % HUGE_PAGE;
    if (before != 0) ::munmap(first, before);
    ::munmap(first + before + bytes, HUGE_PAGE - before);
    ::madvise(first + before, bytes, MADV_HUGEPAGE);
    return first + before;
  }

  std::mutex mutex_;
  std::array<Block, 256> blocks_{};
  std::size_t in_use_ = 0;
  std::size_t kept_ = 0;
  std::size_t most_in_use_ = 0;
};

// Built on first use: operator new may be called before any other static object is.
LargeBlocks& large_blocks() {
  static LargeBlocks blocks;
  return blocks;
}

void* allocate(std::size_t size, std::size_t alignment) {
  void* block = nullptr;
  if (size >= LARGE_BLOCK && alignment <= HUGE_PAGE) {
    block = large_blocks().take((size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
    if (block != nullptr) return block;
  }
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size == 0 ? 1 : size);
  } else if (::posix_memalign(&block, alignment, size == 0 ? alignment : size) != 0) {
    block = nullptr;
  }
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void deallocate(void* block) {
  if (block != nullptr && !large_blocks().give(block)) std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }

void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { deallocate(block); }

void operator delete(void* block, std::size_t) noexcept { deallocate(block); }

void operator delete(void* block, std::align_val_t) noexcept { deallocate(block); }

void operator delete(void* block, std::size_t, std::align_val_t) noexcept { deallocate(block); }

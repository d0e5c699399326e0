// Blocks of a megabyte or more, the grids and the files' bytes, are laid on transparent huge
// pages where the system allows them: a grid then costs one page fault instead of 512, which
// in a virtual machine is most of a run's time. Every other block comes from malloc as before;
// the default operator delete frees both kinds.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t LARGE_BLOCK = std::size_t{1} << 20;

void* allocate(std::size_t size, std::size_t alignment) {
  void* block = nullptr;
  if (size >= LARGE_BLOCK) {
    const std::size_t rounded = (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (::posix_memalign(&block, HUGE_PAGE, rounded) == 0) {
      ::madvise(block, rounded, MADV_HUGEPAGE);
      return block;
    }
  } else if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size == 0 ? 1 : size);
  } else if (::posix_memalign(&block, alignment, size == 0 ? alignment : size) != 0) {
    block = nullptr;
  }
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }

void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}

#include "tools/gridkit/grid/grid_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace gridkit {

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::size_t LARGE_BLOCK = std::size_t{1} << 20;

// The sanitizers watch the blocks of their own allocator only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MAPPED_BLOCKS = false;
#elif defined(__has_feature)
constexpr bool MAPPED_BLOCKS = !__has_feature(address_sanitizer);
#else
constexpr bool MAPPED_BLOCKS = true;
#endif

bool is_mapped(std::size_t size) { return MAPPED_BLOCKS && size >= LARGE_BLOCK; }

std::size_t mapped_size(std::size_t size) { return (size + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE; }

// Mapped a huge page longer than asked and trimmed to start on a huge page, which the system
// can then back with huge pages throughout.
std::uint8_t* mapped_block(std::size_t size) {
  const std::size_t length = mapped_size(size);
  void* const mapped = ::mmap(nullptr, length + HUGE_PAGE, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  auto* const start = static_cast<std::uint8_t*>(mapped);
  const std::size_t lead =
      (HUGE_PAGE - reinterpret_cast<std::uintptr_t>(start) % HUGE_PAGE) % HUGE_PAGE;
  if (lead != 0) ::munmap(start, lead);
  ::munmap(start + lead + length, HUGE_PAGE - lead);
  ::madvise(start + lead, length, MADV_HUGEPAGE);
  return start + lead;
}

std::uint8_t* zeroed_block(std::size_t size) {
  if (is_mapped(size)) return mapped_block(size);
  void* const block = std::calloc(size == 0 ? 1 : size, 1);
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<std::uint8_t*>(block);
}

}  // namespace

GridBlock::GridBlock(std::size_t size) : data_(zeroed_block(size)), size_(size) {}

GridBlock::~GridBlock() { release(); }

GridBlock::GridBlock(const GridBlock& other) : GridBlock(other.size_) {
  if (size_ != 0) std::memcpy(data_, other.data_, size_);
}

GridBlock& GridBlock::operator=(const GridBlock& other) {
  if (this != &other) *this = GridBlock(other);
  return *this;
}

GridBlock::GridBlock(GridBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

GridBlock& GridBlock::operator=(GridBlock&& other) noexcept {
  if (this == &other) return *this;
  release();
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

bool GridBlock::operator==(const GridBlock& other) const {
  return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
}

void GridBlock::release() noexcept {
  if (data_ == nullptr) return;
  if (is_mapped(size_)) {
    ::munmap(data_, mapped_size(size_));
  } else {
    std::free(data_);
  }
}

}  // namespace gridkit

/*
 * Owns a grid's bytes as one heap allocation, duplicated by a copy and handed over by a move,
 * which leaves a constructor's source null and empty.
 */
#include "tools/gridkit/grid/grid_block.h"

#include <cstring>
#include <new>
#include <utility>

namespace gridkit {

GridBlock::GridBlock(std::size_t size, Uncleared)
    : data_(static_cast<std::uint8_t*>(::operator new(size == 0 ? 1 : size))), size_(size) {}

GridBlock::GridBlock(std::size_t size) : GridBlock(size, Uncleared{}) {
  if (size_ != 0) std::memset(data_, 0, size_);
}

GridBlock::~GridBlock() { ::operator delete(data_); }

GridBlock::GridBlock(const GridBlock& other) : GridBlock(other.size_, Uncleared{}) {
  if (size_ != 0) std::memcpy(data_, other.data_, size_);
}

GridBlock& GridBlock::operator=(const GridBlock& other) {
  // The copy is complete before it is swapped in, so a failed allocation leaves this block
  // unchanged; the temporary then frees the old bytes.
  if (this != &other) *this = GridBlock(other);
  return *this;
}

GridBlock::GridBlock(GridBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

GridBlock& GridBlock::operator=(GridBlock&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}

bool GridBlock::operator==(const GridBlock& other) const {
  // An empty block may hold a null pointer, so memcmp is skipped.
  return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
}

}  // namespace gridkit

// The bytes of a grid: one block, every byte 0 when made. A large block comes straight from the
// system as fresh pages, which are 0 already, on huge pages where the system allows them: it
// is never cleared in passing, and a part never touched (a spare grid that one pass leaves
// alone) costs nothing at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gridkit {

class GridBlock {
 public:
  explicit GridBlock(std::size_t size);
  ~GridBlock();
  GridBlock(const GridBlock& other);
  GridBlock& operator=(const GridBlock& other);
  GridBlock(GridBlock&& other) noexcept;
  GridBlock& operator=(GridBlock&& other) noexcept;

  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  bool operator==(const GridBlock& other) const;

 private:
  void release() noexcept;

  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace gridkit

// The bytes of a grid: one block, cleared to 0 when made, or left as it comes where every byte
// is written before any is read (a grid read from a file), which spares a pass over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gridkit {

// Asks for a block whose bytes are all to be written before any is read.
struct Uncleared {};

class GridBlock {
 public:
  explicit GridBlock(std::size_t size);
  GridBlock(std::size_t size, Uncleared);
  ~GridBlock();
  GridBlock(const GridBlock& other);
  GridBlock& operator=(const GridBlock& other);
  GridBlock(GridBlock&& other) noexcept;
  GridBlock& operator=(GridBlock&& other) noexcept;

  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  bool operator==(const GridBlock& other) const;

 private:
  std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace gridkit

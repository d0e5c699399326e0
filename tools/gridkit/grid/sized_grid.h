// A grid of any size: width x height 16-bit samples in one buffer, row after row, in the
// machine's byte order, and the type that says what they mean. This is the shape the pass
// kernels take (their GridView is {words().data(), width(), height(), type()}).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "grid/smooth_pass.h"
#include "tools/gridkit/grid/grid_size.h"

namespace gridkit {

using gridsmooth::SampleType;

class SizedGrid {
 public:
  // Every sample 0 (the bit pattern; 0 in either type).
  SizedGrid(GridSize size, SampleType type);

  GridSize size() const { return size_; }
  std::int32_t width() const { return size_.width; }
  std::int32_t height() const { return size_.height; }
  SampleType type() const { return type_; }

  // Each sample's 16 bits; a signed sample is stored as its two's complement.
  std::span<std::uint16_t> words() { return words_; }
  std::span<const std::uint16_t> words() const { return words_; }

  // The sample at `cell` (row * width + column) as the number its type makes of it.
  std::int32_t value(std::size_t cell) const;

  // Changes the type and keeps the order of the values: every sample moves by 32768, down from
  // unsigned to signed and up from signed to unsigned (so 0 unsigned is -32768 signed).
  void convert_to(SampleType type);

  bool operator==(const SizedGrid&) const = default;

 private:
  GridSize size_;
  SampleType type_;
  std::vector<std::uint16_t> words_;
};

}  // namespace gridkit

// A grid of any size: width x height samples of one type in one buffer of bytes, row after row,
// each sample in the machine's byte order. This is the shape the pass kernels take (their
// GridView is {bytes().data(), width(), height(), type()}).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include "tools/gridkit/grid/grid_block.h"
#include "tools/gridkit/grid/grid_size.h"
#include "tools/gridkit/grid/sample_types.h"

namespace gridkit {

class SizedGrid {
 public:
  // Every sample 0 (every byte 0, which is 0 in each type).
  SizedGrid(GridSize size, SampleType type);
  // Samples of no value yet, every one to be written before it is read.
  SizedGrid(GridSize size, SampleType type, Uncleared);

  GridSize size() const { return size_; }
  std::int32_t width() const { return size_.width; }
  std::int32_t height() const { return size_.height; }
  SampleType type() const { return type_; }
  std::size_t cells() const { return size_.cells(); }

  std::span<std::uint8_t> bytes() { return bytes_.bytes(); }
  std::span<const std::uint8_t> bytes() const { return bytes_.bytes(); }

  // The samples as `Sample`, which must be the type's own size (std::uint16_t for int16 and
  // uint16, whose signed samples are their two's complement).
  template <typename Sample>
  std::span<Sample> samples() {
    return {reinterpret_cast<Sample*>(bytes().data()), bytes().size() / sizeof(Sample)};
  }
  template <typename Sample>
  std::span<const Sample> samples() const {
    return {reinterpret_cast<const Sample*>(bytes().data()), bytes().size() / sizeof(Sample)};
  }
  // The 16-bit words of an int16 or uint16 grid.
  std::span<std::uint16_t> words() { return samples<std::uint16_t>(); }
  std::span<const std::uint16_t> words() const { return samples<std::uint16_t>(); }

  // The sample at `cell` (row * width + column) as the number its type makes of it.
  double value(std::size_t cell) const;
  // The sample at `cell` of a grid of whole numbers (any type but float32).
  std::int32_t whole_value(std::size_t cell) const {
    return static_cast<std::int32_t>(value(cell));
  }
  // Stores `value` at `cell`; it must be one the type holds.
  void set_value(std::size_t cell, double value);

  // Between int16 and uint16: changes the type and keeps the order of the values, every sample
  // moving by 32768, down from unsigned to signed and up from signed to unsigned (so 0 unsigned
  // is -32768 signed). The 16-bit formats that hold one of the two store the other so.
  void shift_to(SampleType type);

  bool operator==(const SizedGrid&) const = default;

 private:
  GridSize size_;
  SampleType type_;
  GridBlock bytes_;
};

}  // namespace gridkit

// Inputs and outputs held in memory for the row sources and sinks, and grids of random bytes.
#pragma once

#include <algorithm>
#include <optional>

#include "tests/gridkit/random_sized_grid.h"
#include "tools/gridkit/byte_streams.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit::testing {

// An input held in memory, seeking or read only in order as a pipe is.
class MemoryInput final : public ByteInput {
 public:
  MemoryInput(ByteView bytes, bool seeks) : bytes_(bytes.begin(), bytes.end()), seeks_(seeks) {}

  std::size_t read(std::span<std::uint8_t> into) override {
    // A read comes up short only where the bytes end, and from then on gives 0, which is how the
    // reader learns of the end.
    const std::size_t count = std::min(into.size(), bytes_.size() - at_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, into.begin());
    at_ += count;
    return count;
  }
  std::optional<std::uint64_t> size() const override {
    // Having no size is the one mark of a pipe here: seek still moves the position whatever seeks_
    // says.
    return seeks_ ? std::optional<std::uint64_t>(bytes_.size()) : std::nullopt;
  }
  void seek(std::uint64_t offset) override { at_ = static_cast<std::size_t>(offset); }

 private:
  Bytes bytes_;
  bool seeks_;
  std::size_t at_ = 0;
};

class MemoryOutput final : public ByteOutput {
 public:
  void write(ByteView bytes) override {
    // Grows the bytes only when the write runs past their end. With 10 bytes held, a seek to 4 and
    // a write of 3 leaves 10 bytes and the position at 7; a gap left by seeking beyond the end is
    // filled with zeros.
    if (bytes_.size() < at_ + bytes.size()) bytes_.resize(at_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ += bytes.size();
  }
  bool seeks() const override { return true; }
  void seek(std::uint64_t offset) override { at_ = static_cast<std::size_t>(offset); }
  std::size_t read(std::span<std::uint8_t> into) override {
    // The inner min keeps the unsigned subtraction from wrapping when the position lies past the
    // end.
    const std::size_t count = std::min(into.size(), bytes_.size() - std::min(at_, bytes_.size()));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, into.begin());
    at_ += count;
    return count;
  }

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  std::size_t at_ = 0;
};

}  // namespace gridkit::testing

// Bytes read and written in pieces, for grids too large to hold whole: an input read in order
// (and at any offset where it is a regular file), and an output written in order (and, where it
// is a new file, at any offset). The file layer makes them from names; the formats take them
// as they are, knowing nothing of files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tools/gridkit/bytes.h"

namespace gridkit {

// Each call throws Failure, naming the input, when the system cannot read it.
class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // The next bytes into `into`: all it holds, fewer only where the input ends.
  virtual std::size_t read(std::span<std::uint8_t> into) = 0;
  // The input's length where it can seek (a regular file), else none.
  virtual std::optional<std::uint64_t> size() const = 0;
  // Where it can seek: the next read starts `offset` bytes into the input.
  virtual void seek(std::uint64_t offset) = 0;
};

// Each call throws Failure, naming the output, when the system cannot write it.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual void write(ByteView bytes) = 0;
  // Whether the output is a new file that can seek and be read back (never a pipe or a device).
  virtual bool seeks() const = 0;
  // Where it seeks: the next write or read starts `offset` bytes into the output.
  virtual void seek(std::uint64_t offset) = 0;
  // Where it seeks: the bytes at the offset, all `into` holds or fewer at the end.
  virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

}  // namespace gridkit

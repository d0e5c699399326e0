// An open file descriptor and the whole-buffer reads and writes on it that every file of gridkit
// goes through.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <utility>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/failure.h"

namespace gridkit {

// "NAME: WHAT: the system's reason", the form of every file failure.
[[noreturn]] void fail(const std::string& shown, const std::string& what, int error);

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& moved) noexcept : fd_(std::exchange(moved.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close can be reported.
  int close();

 private:
  int fd_;
};

// How many bytes an input may hold, and why no more: refused as "NAME: has SIZE bytes" (or "more
// than MOST bytes" where the size is not known) and `why`.
struct InputBound {
  std::size_t most;
  std::string why;
};

// The bound of an input, told by its first `first_bytes` (all of them when the input is shorter).
struct InputLimit {
  std::size_t first_bytes;
  std::function<InputBound(ByteView first)> bound;
};

// Everything up to the end. An input over its bound is refused as soon as that is known: a
// regular file by its size, before it is read; a stream as soon as it delivers one byte more,
// never holding more than the bound and that byte.
Bytes read_all(int fd, const InputLimit& limit, const std::string& shown);
// The same, once the input's `first` bytes are read and have told its bound.
Bytes read_rest(int fd, Bytes first, const InputBound& bound, const std::string& shown);
// The same into a block of the caller's of `bound.most` bytes, which `block` makes once the
// input is not known to be longer. Returns the bytes the input held, all of them in the block.
std::size_t read_rest_into(int fd, ByteView first, const InputBound& bound,
                           const std::function<std::span<std::uint8_t>()>& block,
                           const std::string& shown);
// Fills `into` from the descriptor's offset on, fewer bytes only where the file ends.
std::size_t read_some(int fd, std::span<std::uint8_t> into, const std::string& shown);
void write_all(int fd, ByteView bytes, const std::string& shown);

}  // namespace gridkit

// An open file descriptor and the whole-buffer reads and writes on it that every file of gridkit
// goes through.
#pragma once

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

// Everything up to the end; more than `limit` bytes is refused.
Bytes read_all(int fd, std::size_t limit, const std::string& shown);
// Fills `into` from the descriptor's offset on, fewer bytes only where the file ends.
std::size_t read_some(int fd, std::span<std::uint8_t> into, const std::string& shown);
void write_all(int fd, ByteView bytes, const std::string& shown);

}  // namespace gridkit

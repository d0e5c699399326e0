#include "tools/gridkit/files/descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace gridkit {

void fail(const std::string& shown, const std::string& what, int error) {
  throw Failure(shown + ": " + what + ": " + std::strerror(error));
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int Descriptor::close() { return ::close(std::exchange(fd_, -1)); }

Bytes read_all(int fd, std::size_t limit, const std::string& shown) {
  // A regular file says its size and is read in one go into a buffer of that size and one byte
  // more, which tells that it has ended; a pipe's buffer doubles as it fills.
  constexpr std::size_t CHUNK = 1 << 16;
  struct stat file {};
  const bool sized = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
  Bytes bytes(sized ? std::min(static_cast<std::size_t>(file.st_size), limit) + 1 : CHUNK);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(std::min(used + std::max(CHUNK, used), limit + 1));
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(shown, "cannot read", errno);
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
    if (used > limit) {
      throw Failure(shown + ": more than " + std::to_string(limit) +
                    " bytes, the most gridkit reads whole; a larger grid is read in bands of rows, "
                    "from a file that seeks");
    }
  }
  bytes.resize(used);
  return bytes;
}

std::size_t read_some(int fd, std::span<std::uint8_t> into, const std::string& shown) {
  std::size_t used = 0;
  while (used < into.size()) {
    const ssize_t got = ::read(fd, into.data() + used, into.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(shown, "cannot read", errno);
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  return used;
}

void write_all(int fd, ByteView bytes, const std::string& shown) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) fail(shown, "cannot write", errno);
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace gridkit

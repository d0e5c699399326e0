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
  Bytes bytes;
  // A regular file says how much is coming, which spares the copies of a growing buffer.
  struct stat file {};
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) {
    bytes.reserve(std::min(static_cast<std::size_t>(file.st_size), limit) + 1);
  }
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(shown, "cannot read", errno);
    if (got == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > limit) {
      throw Failure(shown + ": more than " + std::to_string(limit) +
                    " bytes; no grid file is this large");
    }
  }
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

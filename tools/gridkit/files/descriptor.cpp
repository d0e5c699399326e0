#include "tools/gridkit/files/descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace gridkit {

void fail(const std::string& shown, const std::string& what, int error) {
  throw Failure(shown + ": " + what + ": " + std::strerror(error));
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int Descriptor::close() { return ::close(std::exchange(fd_, -1)); }

namespace {

// One read into `into`: the count it gave, 0 at the end.
std::size_t read_once(int fd, std::span<std::uint8_t> into, const std::string& shown) {
  for (;;) {
    const ssize_t got = ::read(fd, into.data(), into.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail(shown, "cannot read", errno);
  }
}

// `size`: the whole input's, where a regular file tells it.
[[noreturn]] void refuse_beyond(const InputBound& bound, const std::string& shown,
                                std::optional<std::uint64_t> size = std::nullopt) {
  const std::string bytes =
      size ? "has " + std::to_string(*size) : "more than " + std::to_string(bound.most);
  throw Failure(shown + ": " + bytes + " bytes" + bound.why);
}

// The bytes a regular file still holds from where it is read; none for any other input.
std::optional<std::uint64_t> bytes_left(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(std::max<off_t>(file.st_size - at, 0));
}

}  // namespace

Bytes read_all(int fd, const InputLimit& limit, const std::string& shown) {
  Bytes first(limit.first_bytes);
  first.resize(read_some(fd, first, shown));
  const InputBound bound = limit.bound(first);
  return read_rest(fd, std::move(first), bound, shown);
}

Bytes read_rest(int fd, Bytes first, const InputBound& bound, const std::string& shown) {
  Bytes bytes = std::move(first);
  if (bytes.size() > bound.most) refuse_beyond(bound, shown);
  // A regular file says its size and is read in one go into a buffer of that size, a read of
  // one byte more telling that it has ended; a stream's buffer doubles as it fills, and so does
  // the buffer of a file that grew as it was read.
  if (const std::optional<std::uint64_t> left = bytes_left(fd)) {
    const std::size_t used = bytes.size();
    if (*left > bound.most - used) refuse_beyond(bound, shown, used + *left);
    bytes.resize(used + static_cast<std::size_t>(*left));
    bytes.resize(used + read_some(fd, std::span(bytes).subspan(used), shown));
    std::uint8_t next = 0;
    if (read_once(fd, std::span(&next, 1), shown) == 0) return bytes;
    bytes.push_back(next);
    if (bytes.size() > bound.most) refuse_beyond(bound, shown);
  }
  constexpr std::size_t CHUNK = 1 << 16;
  std::size_t used = bytes.size();
  bytes.resize(std::min(std::max(used, CHUNK), bound.most + 1));
  for (;;) {
    if (used == bytes.size()) {
      bytes.resize(std::min(used + std::max(CHUNK, used), bound.most + 1));
    }
    const std::size_t got = read_once(fd, std::span(bytes).subspan(used), shown);
    if (got == 0) break;
    used += got;
    if (used > bound.most) refuse_beyond(bound, shown);
  }
  bytes.resize(used);
  return bytes;
}

std::size_t read_rest_into(int fd, ByteView first, const InputBound& bound,
                           const std::function<std::span<std::uint8_t>()>& block,
                           const std::string& shown) {
  if (first.size() > bound.most) refuse_beyond(bound, shown);
  const std::optional<std::uint64_t> left = bytes_left(fd);
  if (left && *left > bound.most - first.size()) refuse_beyond(bound, shown, first.size() + *left);
  const std::span<std::uint8_t> into = block();
  std::copy(first.begin(), first.end(), into.begin());
  const std::size_t used = first.size() + read_some(fd, into.subspan(first.size()), shown);
  std::uint8_t next = 0;
  if (used == into.size() && read_once(fd, std::span(&next, 1), shown) != 0) {
    refuse_beyond(bound, shown);
  }
  return used;
}

std::size_t read_some(int fd, std::span<std::uint8_t> into, const std::string& shown) {
  std::size_t used = 0;
  while (used < into.size()) {
    const std::size_t got = read_once(fd, into.subspan(used), shown);
    if (got == 0) break;
    used += got;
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

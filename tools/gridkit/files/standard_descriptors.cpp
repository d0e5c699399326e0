#include "tools/gridkit/files/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace gridkit {

namespace {

constexpr int STANDARD_DESCRIPTORS = 3;

// Set once at start, before any thread; read only afterwards.
std::array<bool, STANDARD_DESCRIPTORS> closed_at_start{};

bool is_closed(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

void fill_closed_standard_descriptors() {
  for (int fd = 0; fd < STANDARD_DESCRIPTORS; ++fd) {
    closed_at_start[static_cast<std::size_t>(fd)] = is_closed(fd);
    if (!closed_at_start[static_cast<std::size_t>(fd)]) continue;
    // The lowest free descriptor is this one: the ones below it are open by now. Where there is
    // no /dev/null, the root folder read only holds the number as well.
    if (::open("/dev/null", O_RDWR) < 0) ::open("/", O_RDONLY | O_DIRECTORY);
  }
}

bool was_closed_at_start(int fd) {
  return fd >= 0 && fd < STANDARD_DESCRIPTORS && closed_at_start[static_cast<std::size_t>(fd)];
}

}  // namespace gridkit

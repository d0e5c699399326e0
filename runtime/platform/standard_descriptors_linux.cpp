// Linux (POLLNVAL for a closed descriptor, O_DIRECTORY): closed standard descriptors filled
// before the tool opens anything.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include "runtime/platform/process_linux.h"
#include "runtime/platform/system_calls_linux.h"

namespace gridsmooth {

// The filler of a closed standard descriptor: the root folder, read only. Nothing can be
// written through it (EBADF), and a name that reaches it again, such as /dev/stdout, cannot
// be opened for writing (EISDIR), so no output vanishes the way it would into /dev/null.
// One poll asks after all three: a closed descriptor answers POLLNVAL, and with no events
// asked for and no timeout the call does not wait.
void secure_standard_descriptors() {
  pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  // With three entries and no wait only a signal can interrupt it; should it fail otherwise,
  // the descriptors are left as they are.
  while (poll(standard, 3, 0) < 0) {
    if (errno != EINTR) return;
  }
  for (const pollfd& entry : standard) {
    if ((entry.revents & POLLNVAL) == 0) continue;
    // The lowest free descriptor is this one: the ones below it are open by now.
    open("/", O_RDONLY | O_DIRECTORY);
    if (entry.fd == STDOUT_FILENO) mark_standard_output_closed();
  }
}

}  // namespace gridsmooth

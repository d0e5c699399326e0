// POSIX only: closed standard descriptors filled before the tool opens anything.
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "runtime/platform/process_posix.h"
#include "runtime/platform/system_calls_posix.h"

namespace gridsmooth {

// The filler of a closed standard descriptor: the root folder, read only. Nothing can be
// written through it (EBADF), and a name that reaches it again, such as /dev/stdout, cannot
// be opened for writing (EISDIR), so no output vanishes the way it would into /dev/null.
void secure_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: the ones below it are open by now.
    open("/", O_RDONLY | O_DIRECTORY);
    if (descriptor == STDOUT_FILENO) mark_standard_output_closed();
  }
}

}  // namespace gridsmooth

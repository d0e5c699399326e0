#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/platform/posix_process_inputs.h"
#include "runtime/platform/posix_start.h"

namespace gridsmooth {

void secure_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one: the ones below it are open by now.
    open("/dev/null", O_RDWR);
    if (descriptor == STDOUT_FILENO) mark_standard_output_closed();
  }
}

}  // namespace gridsmooth

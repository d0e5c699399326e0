/*
 * Holds the two shared error variables, both starting with nothing pending.
 */
#include "runtime/io_status.h"

namespace gridsmooth {

std::uint16_t io_status = 0;
std::uint32_t last_os_error = 0;

}  // namespace gridsmooth

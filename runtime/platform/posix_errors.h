// POSIX only: errno values as the Windows error codes of the same situations, so that
// `map_os_error` and everything above it work alike on every build. Every code it yields maps
// to an `io_status` from 1 to 255, because a POSIX exit status keeps only 8 bits.
#pragma once

#include <cstdint>

namespace gridsmooth {

// `path` is the name the failed call was given, or null for a call on a descriptor; it tells a
// missing file (2) from a missing folder on the way to it (3).
std::uint32_t windows_error_from_errno(int error, const char* path);

}  // namespace gridsmooth

// How a file name given to the tool becomes the path the system opens.
#pragma once

namespace gridsmooth {

// Windows paths take backslashes; on Linux the slash is the separator and a backslash is an
// ordinary byte, so names pass unchanged.
#ifdef _WIN32
inline constexpr bool SLASHES_BECOME_BACKSLASHES = true;
#else
inline constexpr bool SLASHES_BECOME_BACKSLASHES = false;
#endif

}  // namespace gridsmooth

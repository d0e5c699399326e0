/*
 * Writes text to standard output, turning a short write or failed flush into a Failure, and builds
 * printf-style strings.
 */
#include "tools/gridkit/commands/standard_output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/gridkit/failure.h"

namespace gridkit {

void print(std::string_view text) {
  // Cleared so that an older error is not reported as this one.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    // Saved before clearerr, which could change errno.
    const int error = errno;
    std::clearerr(stdout);
    throw Failure(std::string("standard output: ") + std::strerror(error));
  }
}

std::string formatted(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // Measuring the length uses up `arguments`, so the second vsnprintf needs its own copy.
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  // One more for the terminating null, which the returned string leaves out.
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace gridkit

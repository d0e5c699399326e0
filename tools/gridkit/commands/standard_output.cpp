/*
 * Builds printf-style strings in memory and sends finished text to standard output, turning a
 * short write or a failed flush into a Failure that carries the system's error text.
 */
#include "tools/gridkit/commands/standard_output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/gridkit/failure.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/standard_descriptors.h"

namespace gridkit {

namespace {

[[noreturn]] void fail_to_print(int error) {
  throw Failure(std::string("standard output: ") + std::strerror(error));
}

}  // namespace

void print(std::string_view text) {
  if (was_closed_at_start(STANDARD_OUTPUT)) fail_to_print(EBADF);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    // Saved before clearerr or any other call can change it.
    const int error = errno;
    std::clearerr(stdout);
    fail_to_print(error);
  }
}

std::string formatted(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  // Measuring uses up `arguments`, so the second vsnprintf needs its own copy; the buffer's extra
  // byte takes the terminating null.
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace gridkit

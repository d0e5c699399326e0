// Linux, glibc: the raw system calls that the Windows-shaped table (system_calls.h) is built on.
//
// Every one of them goes through the one table `raw_system_calls`, each entry typed, with its
// name, the function called now and the system's own, so that tests can make any of them fail
// with any errno (or move fewer bytes) and so reach every branch of the translation above it.
// They fail the POSIX way: -1, with errno set.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace gridsmooth {

template <typename Function>
struct RawSystemCall;

template <typename Result, typename... Parameters>
struct RawSystemCall<Result(Parameters...)> {
  using Pointer = Result (*)(Parameters...);

  const char* name;
  Pointer current;
  Pointer standard;  // the system's own

  Result operator()(Parameters... arguments) const { return current(arguments...); }
};

struct RawSystemCalls {
  RawSystemCall<int(const char* path, struct stat* info)> stat;
  RawSystemCall<int(const char* path, int flags, mode_t mode)> open;
  RawSystemCall<int(int descriptor, struct stat* info)> fstat;
  RawSystemCall<int(int descriptor, int operation)> flock;
  RawSystemCall<int(int descriptor, off_t length)> ftruncate;
  RawSystemCall<ssize_t(int descriptor, void* buffer, std::size_t bytes)> read;
  RawSystemCall<ssize_t(int descriptor, const void* buffer, std::size_t bytes)> write;
  RawSystemCall<int(int descriptor)> close;
  RawSystemCall<ssize_t(const char* path, char* buffer, std::size_t size)> readlink;
};

// The table the translation calls through; every entry starts as the system's own.
extern RawSystemCalls raw_system_calls;

// `call` with `arguments`, made again for as long as it is interrupted (EINTR), as the system
// restarts a call under a handler installed with SA_RESTART. The tool's own handlers end the
// process, so an interruption is never the tool's to act on, and never becomes an error. Not for
// `close`: Linux releases the descriptor even when the close is interrupted.
template <typename Call, typename... Arguments>
auto restarted(const Call& call, Arguments... arguments) {
  for (;;) {
    const auto result = call(arguments...);
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace gridsmooth

// Linux, glibc: the raw system-call table, every entry the C library's own call.
#include "runtime/platform/raw_system_calls_linux.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace gridsmooth {
namespace {

// Plain functions with the table's types: `open` is variadic in the C library, and taking the
// address of the others keeps the table free of their exact declarations.
int system_stat(const char* path, struct stat* info) { return ::stat(path, info); }
int system_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int system_fstat(int descriptor, struct stat* info) { return ::fstat(descriptor, info); }
int system_flock(int descriptor, int operation) { return ::flock(descriptor, operation); }
int system_ftruncate(int descriptor, off_t length) { return ::ftruncate(descriptor, length); }
ssize_t system_read(int descriptor, void* buffer, std::size_t bytes) {
  return ::read(descriptor, buffer, bytes);
}
ssize_t system_write(int descriptor, const void* buffer, std::size_t bytes) {
  return ::write(descriptor, buffer, bytes);
}
int system_close(int descriptor) { return ::close(descriptor); }
ssize_t system_readlink(const char* path, char* buffer, std::size_t size) {
  return ::readlink(path, buffer, size);
}

}  // namespace

constinit RawSystemCalls raw_system_calls{
    .stat = {"stat", system_stat, system_stat},
    .open = {"open", system_open, system_open},
    .fstat = {"fstat", system_fstat, system_fstat},
    .flock = {"flock", system_flock, system_flock},
    .ftruncate = {"ftruncate", system_ftruncate, system_ftruncate},
    .read = {"read", system_read, system_read},
    .write = {"write", system_write, system_write},
    .close = {"close", system_close, system_close},
    .readlink = {"readlink", system_readlink, system_readlink},
};

}  // namespace gridsmooth

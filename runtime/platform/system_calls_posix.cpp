// POSIX implementation of the system-call table. Failures are translated into the Windows
// error codes of the same situations, so everything above this layer is the same on every build.
#include "runtime/platform/system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gridsmooth {
namespace {

// Set by record_errno; a successful call does not reset it, so it may still hold an older failure.
std::uint32_t windows_error = 0;

// ERROR_GEN_FAILURE: the Windows code for a failure with no closer match.
constexpr std::uint32_t ERROR_GEN_FAILURE_CODE = 31;

// Call it straight after the failing call, before anything else can change errno. ENOSPC, for
// example, has no case of its own and becomes 31.
void record_errno() {
  switch (errno) {
    case ENOENT: windows_error = 2; break;
    case EACCES: windows_error = 5; break;
    default: windows_error = ERROR_GEN_FAILURE_CODE; break;
  }
}

std::uint32_t posix_module_file_name(char* buffer, std::uint32_t size) {
  if (size == 0) return 0;
  ssize_t length = readlink("/proc/self/exe", buffer, size);
  if (length < 0) length = 0;
  // readlink adds no zero byte, so one place is kept for it. With size 10 and a 12-byte path,
  // readlink returns 10, length drops to 9, and the zero goes into buffer[9].
  if (static_cast<std::uint32_t>(length) >= size) length = size - 1;
  buffer[length] = '\0';
  return static_cast<std::uint32_t>(length);
}

const char* posix_command_line() { return ""; }

OsHandle posix_standard_output() { return STDOUT_FILENO; }

OsHandle posix_create_file(const char* name, std::uint32_t access, std::uint32_t disposition) {
  int flags = (access & OS_GENERIC_WRITE) ? ((access & OS_GENERIC_READ) ? O_RDWR : O_WRONLY)
                                          : O_RDONLY;
  // Any other disposition opens an existing file and leaves its content alone.
  if (disposition == OS_CREATE_ALWAYS) flags |= O_CREAT | O_TRUNC;
  int fd = open(name, flags | O_CLOEXEC, 0666);
  if (fd < 0) record_errno();
  // A failed open gives -1, which is INVALID_OS_HANDLE, so the result needs no translation.
  return fd;
}

bool posix_read_file(OsHandle handle, void* buffer, std::uint32_t bytes, std::uint32_t* done) {
  ssize_t n = read(handle, buffer, bytes);
  if (n < 0) {
    record_errno();
    *done = 0;
    return false;
  }
  *done = static_cast<std::uint32_t>(n);
  // End of file is a success with *done at 0, and a pipe may deliver fewer bytes than asked, so
  // callers must look at *done.
  return true;
}

bool posix_write_file(OsHandle handle, const void* buffer, std::uint32_t bytes,
                      std::uint32_t* done) {
  ssize_t n = write(handle, buffer, bytes);
  if (n < 0) {
    record_errno();
    *done = 0;
    return false;
  }
  *done = static_cast<std::uint32_t>(n);
  return true;
}

bool posix_close(OsHandle handle) {
  if (::close(handle) == 0) return true;
  record_errno();
  return false;
}

std::uint32_t posix_file_type(OsHandle handle) {
  struct stat info {};
  if (fstat(handle, &info) != 0) return OS_FILE_TYPE_UNKNOWN;
  if (S_ISCHR(info.st_mode)) return OS_FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return OS_FILE_TYPE_PIPE;
  // Folders and block devices end up here along with regular files.
  return OS_FILE_TYPE_DISK;
}

std::uint32_t posix_last_error() { return windows_error; }

// The entries are positional and must follow the member order of SystemCalls. No two members share
// a type, so a swapped pair does not compile.
constexpr SystemCalls posix_system_calls{
    posix_module_file_name, posix_command_line, posix_standard_output,
    posix_create_file,      posix_read_file,    posix_write_file,
    posix_close,            posix_file_type,    posix_last_error,
};

}  // namespace

// A writable copy: replacing an entry here leaves the constant table behind native_system_calls
// unchanged.
SystemCalls system_calls = posix_system_calls;

const SystemCalls& native_system_calls() { return posix_system_calls; }

}  // namespace gridsmooth

// Linux (/proc/self/exe, flock): the Windows-shaped system-call table, built on the raw calls
// of raw_system_calls_linux.h. Failures are translated into the Windows error codes of the same
// situations, so everything above this layer is the same on every build.
#include "runtime/platform/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <bitset>
#include <cerrno>

#include "runtime/platform/raw_system_calls_linux.h"
#include "runtime/platform/system_calls_linux.h"
#include "runtime/platform/windows_errors.h"

namespace gridsmooth {
namespace {

std::uint32_t last_windows_error = 0;
const char* command_line_text = "";
bool standard_output_closed = false;

// Descriptors written to since they were opened: only their failed close can lose data. A
// plain bit set, because the fault report writes from a signal handler.
constexpr int TRACKED_DESCRIPTORS = 65536;
std::bitset<TRACKED_DESCRIPTORS> written_descriptors;

bool is_tracked(int descriptor) { return descriptor >= 0 && descriptor < TRACKED_DESCRIPTORS; }

void set_written(int descriptor, bool written) {
  if (is_tracked(descriptor)) written_descriptors[static_cast<std::size_t>(descriptor)] = written;
}

// Beyond the tracked range every descriptor counts as written: better a reported close than a
// hidden loss. A negative one was never open, so nothing was written through it.
bool was_written(int descriptor) {
  if (descriptor >= TRACKED_DESCRIPTORS) return true;
  return is_tracked(descriptor) && written_descriptors[static_cast<std::size_t>(descriptor)];
}

void record_errno(const char* path = nullptr) {
  last_windows_error = windows_error_from_errno(errno, path);
}

// A FIFO or pipe opened both ways makes the tool its own writer, so a read never sees end of
// file, or its own reader, so a write never fails when the real reader goes. An existing file
// is opened only to be read and a created one only to be written, so such a name is opened in
// that one direction. A name that changes its kind between the two calls is opened as the
// first call found it.
std::uint32_t access_for(const char* name, std::uint32_t access, bool create) {
  struct stat info {};
  if (restarted(raw_system_calls.stat, name, &info) != 0 || !S_ISFIFO(info.st_mode)) return access;
  return create ? OS_GENERIC_WRITE : OS_GENERIC_READ;
}

int open_flags(std::uint32_t access, bool create) {
  int flags = O_CLOEXEC | O_NOCTTY;
  if ((access & OS_GENERIC_READ) && (access & OS_GENERIC_WRITE)) {
    flags |= O_RDWR;
  } else if (access & OS_GENERIC_WRITE) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }
  return create ? flags | O_CREAT : flags;
}

// Gives up a descriptor that was opened but cannot be used; `error` is what the caller sees.
bool refuse(int descriptor, std::uint32_t error) {
  raw_system_calls.close(descriptor);
  last_windows_error = error;
  return false;
}

// Stands in for CreateFileA's sharing mode 0 and CREATE_ALWAYS: a regular file is locked
// against other lockers first, so a file another run holds is refused and not emptied, and is
// then emptied for a create. Devices are neither locked nor truncated.
bool claim_regular_file(int descriptor, bool truncate) {
  struct stat info {};
  if (restarted(raw_system_calls.fstat, descriptor, &info) != 0) {
    return refuse(descriptor, windows_error_from_errno(errno, nullptr));
  }
  if (!S_ISREG(info.st_mode)) return true;
  // Any other lock error (ENOLCK, EOPNOTSUPP on some network file systems): carry on unlocked.
  if (restarted(raw_system_calls.flock, descriptor, LOCK_EX | LOCK_NB) != 0 &&
      errno == EWOULDBLOCK) {
    return refuse(descriptor, windows_error::SHARING_VIOLATION);
  }
  if (truncate && restarted(raw_system_calls.ftruncate, descriptor, off_t{0}) != 0) {
    return refuse(descriptor, windows_error_from_errno(errno, nullptr));
  }
  return true;
}

// A name of `size` bytes or more fills all `size` bytes with no zero byte after them; the
// caller's buffer holds one more, which stays zero, so the name may use every byte it is given.
std::uint32_t linux_module_file_name(char* buffer, std::uint32_t size) {
  const ssize_t length = restarted(raw_system_calls.readlink, "/proc/self/exe", buffer, size);
  if (length < 0) {
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
  if (static_cast<std::uint32_t>(length) < size) buffer[length] = '\0';
  return static_cast<std::uint32_t>(length);
}

const char* linux_command_line() { return command_line_text; }

OsHandle linux_standard_output() {
  return standard_output_closed ? INVALID_OS_HANDLE : STDOUT_FILENO;
}

OsHandle linux_create_file(const char* name, std::uint32_t access, std::uint32_t disposition) {
  const bool create = disposition == OS_CREATE_ALWAYS;
  const int flags = open_flags(access_for(name, access, create), create);
  const int descriptor = restarted(raw_system_calls.open, name, flags, mode_t{0666});
  if (descriptor < 0) {
    record_errno(name);
    return INVALID_OS_HANDLE;
  }
  set_written(descriptor, false);
  if (!claim_regular_file(descriptor, create)) return INVALID_OS_HANDLE;
  return descriptor;
}

bool linux_read_file(OsHandle handle, void* buffer, std::uint32_t bytes, std::uint32_t* done) {
  const ssize_t count = restarted(raw_system_calls.read, handle, buffer, std::size_t{bytes});
  if (count < 0) {
    record_errno();
    *done = 0;
    return false;
  }
  *done = static_cast<std::uint32_t>(count);
  return true;
}

bool linux_write_file(OsHandle handle, const void* buffer, std::uint32_t bytes,
                      std::uint32_t* done) {
  set_written(handle, true);
  const ssize_t count = restarted(raw_system_calls.write, handle, buffer, std::size_t{bytes});
  if (count < 0) {
    record_errno();
    *done = 0;
    return false;
  }
  *done = static_cast<std::uint32_t>(count);
  return true;
}

// EINTR is no failure, and the close is not made again: Linux has released the descriptor by
// then, and another thread's open may already have it.
bool linux_close(OsHandle handle) {
  const bool written = was_written(handle);
  set_written(handle, false);
  if (raw_system_calls.close(handle) == 0 || errno == EINTR || !written) return true;
  record_errno();
  return false;
}

std::uint32_t linux_file_type(OsHandle handle) {
  struct stat info {};
  if (restarted(raw_system_calls.fstat, handle, &info) != 0) {
    record_errno();
    return OS_FILE_TYPE_UNKNOWN;
  }
  if (S_ISCHR(info.st_mode)) return OS_FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return OS_FILE_TYPE_PIPE;
  return OS_FILE_TYPE_DISK;
}

std::uint32_t linux_last_error() { return last_windows_error; }

constexpr SystemCalls linux_system_calls{
    .module_file_name = linux_module_file_name,
    .command_line = linux_command_line,
    .standard_output = linux_standard_output,
    .create_file = linux_create_file,
    .read_file = linux_read_file,
    .write_file = linux_write_file,
    .close = linux_close,
    .file_type = linux_file_type,
    .last_error = linux_last_error,
};

}  // namespace

void set_command_line(const char* line) { command_line_text = line; }

void mark_standard_output_closed() { standard_output_closed = true; }

SystemCalls system_calls = linux_system_calls;

const SystemCalls& native_system_calls() { return linux_system_calls; }

}  // namespace gridsmooth

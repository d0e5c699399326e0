// The OS level: system-independent code only; the system itself is reached through
// `system_calls`.
#include "runtime/os_handle.h"

#include "runtime/io_status.h"
#include "runtime/platform/path_rules.h"

namespace gridsmooth {
namespace {

// The code is read straight after the failed call, before another system call can replace it.
void capture_last_error() {
  last_os_error = system_calls.last_error();
  map_os_error();
}

}  // namespace

// Rewrites name in place where slashes are converted. A failed open still returns its handle
// value, so the caller has to look at io_status.
OsHandle open_handle(char* name, std::uint32_t access, std::uint32_t disposition) {
  to_backslashes(name);
  const OsHandle handle = system_calls.create_file(name, access, disposition);
  if (handle == 0 || handle == INVALID_OS_HANDLE) capture_last_error();
  return handle;
}

// A successful call that moves fewer bytes than asked for sets no status here; comparing the
// counts is left to callers such as block_read.
std::uint32_t read_handle(OsHandle handle, void* buffer, std::uint32_t bytes) {
  std::uint32_t done = 0;
  if (!system_calls.read_file(handle, buffer, bytes, &done)) capture_last_error();
  return done;
}

std::uint32_t write_handle(OsHandle handle, const void* buffer, std::uint32_t bytes) {
  std::uint32_t done = 0;
  if (!system_calls.write_file(handle, buffer, bytes, &done)) capture_last_error();
  return done;
}

// The table's `close` fails only where a close loses written data (see system_calls.h).
void close_handle(OsHandle handle) {
  // A character device, such as a console, stays open and leaves io_status as it was.
  if (is_char_device(handle)) return;
  if (!system_calls.close(handle)) capture_last_error();
}

bool is_char_device(OsHandle handle) { return system_calls.file_type(handle) == OS_FILE_TYPE_CHAR; }

void map_os_error() {
  const std::uint32_t error = last_os_error;
  // Device errors shift by a constant: 21 becomes 150 + (21 - 19) = 152.
  if (error >= windows_error::WRITE_PROTECT && error <= windows_error::GEN_FAILURE) {
    io_status = static_cast<std::uint16_t>(STATUS_FIRST_DEVICE_ERROR +
                                           (error - windows_error::WRITE_PROTECT));
  } else if (error == windows_error::SHARING_VIOLATION) {
    io_status = STATUS_ACCESS_DENIED;
  } else {
    io_status = static_cast<std::uint16_t>(error & 0xFFFF);
  }
  // The code is used up here, so it cannot be mapped a second time.
  last_os_error = 0;
}

void to_backslashes(char* name) {
  if (!SLASHES_BECOME_BACKSLASHES) return;
  for (; *name != '\0'; ++name) {
    if (*name == '/') *name = '\\';
  }
}

}  // namespace gridsmooth

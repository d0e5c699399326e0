// win32 implementation of the system-call table: the kernel32 calls themselves.
#include "runtime/platform/system_calls.h"

#include <windows.h>

namespace gridsmooth {
namespace {

// Two DWORD-sized members and one pointer make 4 + 4 + 4 = 12 bytes. With 8-byte pointers the
// structure is larger, so a 64-bit build stops here.
static_assert(sizeof(SECURITY_ATTRIBUTES) == 12, "the 32-bit layout of SECURITY_ATTRIBUTES");

// The number is first brought to pointer width, so that the second cast merely reinterprets its
// bits. `from_windows` takes the same two steps in reverse.
HANDLE to_windows(OsHandle handle) {
  return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle));
}

OsHandle from_windows(HANDLE handle) {
  return static_cast<OsHandle>(reinterpret_cast<INT_PTR>(handle));
}

// A null module asks for the executable of the running process. The result is the length copied,
// without the terminating zero; a name that does not fit is cut and gives `size` itself.
std::uint32_t win32_module_file_name(char* buffer, std::uint32_t size) {
  return GetModuleFileNameA(nullptr, buffer, size);
}

const char* win32_command_line() { return GetCommandLineA(); }

OsHandle win32_standard_output() { return from_windows(GetStdHandle(STD_OUTPUT_HANDLE)); }

// No sharing, so the file is locked against every other opener; inheritable, as the tool was
// designed.
OsHandle win32_create_file(const char* name, std::uint32_t access, std::uint32_t disposition) {
  // Windows wants the structure's own size in its first member. The null descriptor means default
  // security, and TRUE lets child processes inherit the handle.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // A refused open comes back as INVALID_HANDLE_VALUE, not as null, and passes through
  // `from_windows` like any other handle.
  return from_windows(
      CreateFileA(name, access, 0, &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool win32_read_file(OsHandle handle, void* buffer, std::uint32_t bytes, std::uint32_t* done) {
  DWORD count = 0;
  // At the end of a file the read succeeds with a count of 0, so a caller has to look at `*done`
  // as well as at the result.
  const BOOL ok = ReadFile(to_windows(handle), buffer, bytes, &count, nullptr);
  *done = count;
  return ok != FALSE;
}

bool win32_write_file(OsHandle handle, const void* buffer, std::uint32_t bytes,
                      std::uint32_t* done) {
  DWORD count = 0;
  // The count is stored on failure too, so `*done` never keeps a stale value from an earlier call.
  const BOOL ok = WriteFile(to_windows(handle), buffer, bytes, &count, nullptr);
  *done = count;
  return ok != FALSE;
}

// CloseHandle's result is ignored: on this system closing never sets a code.
bool win32_close(OsHandle handle) {
  CloseHandle(to_windows(handle));
  return true;
}

std::uint32_t win32_file_type(OsHandle handle) { return GetFileType(to_windows(handle)); }

// The code belongs to the calling thread and a later system call may replace it, so it has to be
// fetched right after the failure.
std::uint32_t win32_last_error() { return GetLastError(); }

constexpr SystemCalls win32_system_calls{
    .module_file_name = win32_module_file_name,
    .command_line = win32_command_line,
    .standard_output = win32_standard_output,
    .create_file = win32_create_file,
    .read_file = win32_read_file,
    .write_file = win32_write_file,
    .close = win32_close,
    .file_type = win32_file_type,
    .last_error = win32_last_error,
};

}  // namespace

// This is the writable copy that callers go through and tests redirect. The constant table behind
// it stays intact, so `native_system_calls` reaches the real calls whatever was replaced here.
SystemCalls system_calls = win32_system_calls;

const SystemCalls& native_system_calls() { return win32_system_calls; }

}  // namespace gridsmooth

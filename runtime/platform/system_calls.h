// The operating-system services the run-time layer needs, shaped like the kernel32 calls it
// was designed around. Every call goes through the one table `system_calls`, so that tests can
// replace an entry (fail the N-th call, shorten a transfer) and reach every error path.
//
// Failures are reported the Windows way on every build: the call returns its failure value and
// `last_error` then gives the Windows error code of the situation (the Linux build translates
// errno into the code Windows gives for the same situation).
#pragma once

#include <cstdint>

namespace gridsmooth {

// A 32-bit OS handle: a Windows HANDLE on win32, a file descriptor on Linux.
using OsHandle = std::int32_t;

inline constexpr OsHandle INVALID_OS_HANDLE = -1;

// Access rights and dispositions of `create_file`, with the Windows values.
inline constexpr std::uint32_t OS_GENERIC_READ = 0x80000000u;
inline constexpr std::uint32_t OS_GENERIC_WRITE = 0x40000000u;
inline constexpr std::uint32_t OS_CREATE_ALWAYS = 2;
inline constexpr std::uint32_t OS_OPEN_EXISTING = 3;

// Results of `file_type`, with the Windows values.
inline constexpr std::uint32_t OS_FILE_TYPE_UNKNOWN = 0;
inline constexpr std::uint32_t OS_FILE_TYPE_DISK = 1;
inline constexpr std::uint32_t OS_FILE_TYPE_CHAR = 2;
inline constexpr std::uint32_t OS_FILE_TYPE_PIPE = 3;

struct SystemCalls {
  // GetModuleFileNameA(NULL, buffer, size): the executable's path, at most `size` bytes,
  // zero-ended when shorter; the caller keeps a zero byte after the `size` bytes.
  std::uint32_t (*module_file_name)(char* buffer, std::uint32_t size);
  // GetCommandLineA: the process's command line as one zero-ended byte string; null where the
  // system hands over argv and memory ran out while the line was built from it.
  const char* (*command_line)();
  // GetStdHandle(STD_OUTPUT_HANDLE).
  OsHandle (*standard_output)();
  // CreateFileA(name, access, no sharing, inheritable, disposition, FILE_ATTRIBUTE_NORMAL):
  // INVALID_OS_HANDLE (or 0) on failure.
  OsHandle (*create_file)(const char* name, std::uint32_t access, std::uint32_t disposition);
  // ReadFile / WriteFile: one call for the whole count; false on failure.
  bool (*read_file)(OsHandle handle, void* buffer, std::uint32_t bytes, std::uint32_t* done);
  bool (*write_file)(OsHandle handle, const void* buffer, std::uint32_t bytes, std::uint32_t* done);
  // CloseHandle. False only when the close lost data that was written through the handle:
  // never on win32, whose CloseHandle result is ignored; on Linux a failed close of a
  // descriptor that was written to (EIO, ENOSPC, EDQUOT), which would otherwise hide the loss.
  bool (*close)(OsHandle handle);
  // GetFileType: one of OS_FILE_TYPE_*.
  std::uint32_t (*file_type)(OsHandle handle);
  // GetLastError: the Windows error code of the last failed call.
  std::uint32_t (*last_error)();
};

// The table every call goes through. Starts as `native_system_calls()`.
extern SystemCalls system_calls;

// The operating system's own implementations, for tests that wrap them.
const SystemCalls& native_system_calls();

}  // namespace gridsmooth

// The OS level beneath block files and the report stream: thin wrappers over the system-call
// table that take and return handles and turn failures into `io_status` codes. A failure is
// captured in `last_os_error`, which `map_os_error` turns into `io_status` at once.
#pragma once

#include <cstdint>

#include "runtime/platform/system_calls.h"

namespace gridsmooth {

// `create_file` on `name` after `to_backslashes`: returns its handle, sets `io_status` if it fails.
OsHandle open_handle(char* name, std::uint32_t access, std::uint32_t disposition);
// One read of up to `bytes`: returns the count read, sets `io_status` if the call fails.
std::uint32_t read_handle(OsHandle handle, void* buffer, std::uint32_t bytes);
// One write of `bytes`: returns the count written, sets `io_status` if the call fails.
std::uint32_t write_handle(OsHandle handle, const void* buffer, std::uint32_t bytes);
// Closes all but a character device; sets `io_status` when the close lost written data.
void close_handle(OsHandle handle);
// Whether `handle` is a character device (a console, /dev/null); sets nothing.
bool is_char_device(OsHandle handle);
// Sets `io_status` from `last_os_error` and `last_os_error` back to 0.
void map_os_error();
// Turns the slashes of `name` into backslashes, in place, where the system wants them.
void to_backslashes(char* name);

}  // namespace gridsmooth

// The pending I/O result shared by every file operation and the error report, and the numbers
// it takes.
#pragma once

#include <cstdint>

#include "runtime/platform/windows_errors.h"

namespace gridsmooth {

// 0 when no error is pending; set by the block-file operations, cleared by `check_io`.
extern std::uint16_t io_status;

// The Windows error code captured right after a failed OS call; `map_os_error` consumes it.
extern std::uint32_t last_os_error;

// `map_os_error` gives a Windows error code the status of the same number, but for the device
// errors (19 to 31), which become 150 to 162 in their order, and the sharing violation, which
// becomes access denied. The statuses named here are those that the run-time layer sets itself.

inline constexpr std::uint16_t STATUS_FIRST_DEVICE_ERROR = 150;
inline constexpr std::uint16_t STATUS_ACCESS_DENIED = windows_error::ACCESS_DENIED;
// A record size of 0 given to `file_open` or `file_create`.
inline constexpr std::uint16_t STATUS_BAD_RECORD_SIZE = 2;
// Memory ran out while the arguments were built or copied.
inline constexpr std::uint16_t STATUS_NOT_ENOUGH_MEMORY = windows_error::NOT_ENOUGH_MEMORY;
// Fewer records read, or written (or report bytes handed on), than asked for.
inline constexpr std::uint16_t STATUS_SHORT_READ = 100;
inline constexpr std::uint16_t STATUS_SHORT_WRITE = 101;
// A record in no valid state: never assigned.
inline constexpr std::uint16_t STATUS_NOT_ASSIGNED = 102;
inline constexpr std::uint16_t STATUS_NOT_OPEN = 103;
inline constexpr std::uint16_t STATUS_NOT_OPEN_FOR_INPUT = 104;
inline constexpr std::uint16_t STATUS_NOT_OPEN_FOR_OUTPUT = 105;
// A file name longer than a record holds.
inline constexpr std::uint16_t STATUS_NAME_TOO_LONG = windows_error::FILENAME_EXCED_RANGE;

}  // namespace gridsmooth

// The pending I/O result shared by every file operation and the error report.
#pragma once

#include <cstdint>

namespace gridsmooth {

// 0 when no error is pending; set by the block-file operations, cleared by `check_io`.
extern std::uint16_t io_status;

// The Windows error code captured right after a failed OS call; `map_os_error` consumes it.
extern std::uint32_t last_os_error;

}  // namespace gridsmooth

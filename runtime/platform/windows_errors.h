// The Windows error codes that the run-time layer names, as Windows names them less the ERROR_
// prefix (which <windows.h> takes for its macros). `last_error` gives them on every build: the
// Linux layer translates errno into them, and the I/O status is made from them.
#pragma once

#include <cstdint>

namespace gridsmooth::windows_error {

inline constexpr std::uint32_t FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t TOO_MANY_OPEN_FILES = 4;
inline constexpr std::uint32_t ACCESS_DENIED = 5;
inline constexpr std::uint32_t INVALID_HANDLE = 6;
inline constexpr std::uint32_t NOT_ENOUGH_MEMORY = 8;
// 19 to 31: the device errors, from a write-protected medium to a general failure.
inline constexpr std::uint32_t WRITE_PROTECT = 19;
inline constexpr std::uint32_t GEN_FAILURE = 31;
inline constexpr std::uint32_t SHARING_VIOLATION = 32;
inline constexpr std::uint32_t FILE_EXISTS = 80;
inline constexpr std::uint32_t INVALID_PARAMETER = 87;
inline constexpr std::uint32_t DISK_FULL = 112;
inline constexpr std::uint32_t FILENAME_EXCED_RANGE = 206;
inline constexpr std::uint32_t FILE_TOO_LARGE = 223;

}  // namespace gridsmooth::windows_error

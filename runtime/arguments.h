// The command line split into arguments by the tool's own quoting rules.
#pragma once

#include <cstdint>
#include <string_view>

namespace gridsmooth {

inline constexpr std::uint32_t MODULE_NAME_BUFFER_SIZE = 256;

// Tokens found on the command line, the program's own token included.
extern std::int32_t argument_count;
// `argument_count` + 1 entries; entry 0 is the executable's file name.
extern char** argument_table;

// Splits `system_calls.command_line()` into `argument_table`. Called once by start-up. When
// memory runs out it stops with `io_status` 8 (the Windows code for not enough memory), for
// start-up to raise, and leaves `argument_count` 0.
void split_command_line();

// The n-th argument as a new string cut from the pool, the caller's to keep (a zero byte follows
// it); empty when n is out of range. When the copy cannot be made for want of memory, raises
// run-time error 8 instead of returning.
std::string_view command_argument(std::int32_t n);

}  // namespace gridsmooth

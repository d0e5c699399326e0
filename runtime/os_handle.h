// The OS level beneath block files and the report stream: thin wrappers over the system-call
// table that turn failures into `io_status` codes.
#pragma once

#include <cstdint>

#include "runtime/block_file.h"
#include "runtime/platform/system_calls.h"

namespace gridsmooth {

void open_handle(BlockFile& file, char* name, std::uint32_t flags);
std::uint32_t read_handle(OsHandle handle, void* buffer, std::uint32_t bytes);
std::uint32_t write_handle(OsHandle handle, const void* buffer, std::uint32_t bytes);
void close_handle(OsHandle handle);
bool is_char_device(OsHandle handle);
void map_os_error();
void to_backslashes(char* name);

}  // namespace gridsmooth

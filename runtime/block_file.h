// Block files: whole files moved as blocks of fixed-size records through a `BlockFile` record.
// No operation raises or returns a status: each leaves its outcome in `io_status`.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/platform/system_calls.h"

namespace gridsmooth {

// The state of an assigned record: the mark 0xD7B0, which a record never assigned (all zero, say)
// does not hold, plus bit 0 while it is open for reading and bit 1 while open for writing. Any
// other value counts as not assigned.
inline constexpr std::uint32_t FILE_CLOSED = 0xD7B0;
inline constexpr std::uint32_t FILE_INPUT = 0xD7B1;
inline constexpr std::uint32_t FILE_OUTPUT = 0xD7B2;
inline constexpr std::uint32_t FILE_INOUT = 0xD7B3;

inline constexpr OsHandle NO_HANDLE = -1;
inline constexpr std::size_t FILE_NAME_CAPACITY = 256;  // 255 name bytes and a zero byte

struct BlockFile {
  OsHandle handle;
  std::uint32_t state;
  std::int32_t record_size;
  char name[FILE_NAME_CAPACITY];
};

// The access `file_open` asks for: 2, read and write. Nothing changes it.
extern std::uint8_t open_mode;

// The flags word that `file_open` and `file_create` open with.
inline constexpr std::uint32_t OPEN_ACCESS = 0x3;  // 0 read, 1 write, 2 read and write
inline constexpr std::uint32_t OPEN_CREATE = 0x1000;

void file_assign(BlockFile& file, std::string_view name);
void file_open(BlockFile& file, std::int32_t record_size);
void file_create(BlockFile& file, std::int32_t record_size);
void block_read(BlockFile& file, void* buffer, std::int32_t count);
void block_write(BlockFile& file, const void* buffer, std::int32_t count);
void block_read_counted(BlockFile& file, void* buffer, std::int32_t count, std::int32_t& done);
void block_write_counted(BlockFile& file, const void* buffer, std::int32_t count,
                         std::int32_t& done);
void file_close(BlockFile& file);

}  // namespace gridsmooth

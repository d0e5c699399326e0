// Block files: the record-level operations. Each leaves its outcome in `io_status`; most do
// nothing while a status is pending, so the caller needs to look only once per statement.
#include "runtime/block_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/io_status.h"
#include "runtime/os_handle.h"

namespace gridsmooth {

std::uint8_t open_mode = 2;

namespace {

struct OpenedAs {
  std::uint32_t state;
  std::uint32_t access;  // of `create_file`
};

OpenedAs opened_as(std::uint32_t flags) {
  switch (flags & OPEN_ACCESS) {
    case 0: return {FILE_INPUT, OS_GENERIC_READ};
    case 1: return {FILE_OUTPUT, OS_GENERIC_WRITE};
    default: return {FILE_INOUT, OS_GENERIC_READ | OS_GENERIC_WRITE};
  }
}

bool is_open(const BlockFile& file) {
  return file.state == FILE_INPUT || file.state == FILE_OUTPUT || file.state == FILE_INOUT;
}

// The common road of `file_open` and `file_create`: only the flags word differs.
void open_with(BlockFile& file, std::int32_t record_size, std::uint32_t flags) {
  if (io_status != 0) return;
  if (is_open(file)) {
    file_close(file);
    if (io_status != 0) return;  // a close that lost written data is not covered by a new open
  } else if (file.state != FILE_CLOSED) {
    io_status = STATUS_NOT_ASSIGNED;
    return;
  }
  if (record_size == 0) {
    io_status = STATUS_BAD_RECORD_SIZE;
    return;
  }
  const OpenedAs opened = opened_as(flags);
  file.state = opened.state;
  const std::uint32_t disposition = (flags & OPEN_CREATE) ? OS_CREATE_ALWAYS : OS_OPEN_EXISTING;
  file.handle = open_handle(file.name, opened.access, disposition);
  file.record_size = record_size;
}

// The 32-bit byte count of `count` records; the callers keep it within range.
std::uint32_t byte_count(const BlockFile& file, std::int32_t count) {
  return static_cast<std::uint32_t>(file.record_size) * static_cast<std::uint32_t>(count);
}

std::int32_t whole_records(const BlockFile& file, std::uint32_t bytes) {
  return static_cast<std::int32_t>(bytes / static_cast<std::uint32_t>(file.record_size));
}

}  // namespace

void file_assign(BlockFile& file, std::string_view name) {
  std::memset(&file, 0, sizeof file);
  file.handle = NO_HANDLE;
  file.state = FILE_CLOSED;
  std::memcpy(file.name, name.data(), std::min(name.size(), FILE_NAME_CAPACITY - 1));
}

void file_open(BlockFile& file, std::int32_t record_size) {
  open_with(file, record_size, open_mode);
}

void file_create(BlockFile& file, std::int32_t record_size) {
  open_with(file, record_size, OPEN_CREATE + 2);
}

void block_read_counted(BlockFile& file, void* buffer, std::int32_t count, std::int32_t& done) {
  done = 0;
  if (io_status != 0) return;
  switch (file.state) {
    case FILE_INPUT:
    case FILE_INOUT: break;
    case FILE_OUTPUT: io_status = STATUS_NOT_OPEN_FOR_INPUT; return;
    default: io_status = STATUS_NOT_OPEN; return;
  }
  done = whole_records(file, read_handle(file.handle, buffer, byte_count(file, count)));
}

void block_write_counted(BlockFile& file, const void* buffer, std::int32_t count,
                         std::int32_t& done) {
  done = 0;
  if (io_status != 0) return;
  switch (file.state) {
    case FILE_OUTPUT:
    case FILE_INOUT: break;
    case FILE_INPUT: io_status = STATUS_NOT_OPEN_FOR_OUTPUT; return;
    default: io_status = STATUS_NOT_OPEN; return;
  }
  done = whole_records(file, write_handle(file.handle, buffer, byte_count(file, count)));
}

void block_read(BlockFile& file, void* buffer, std::int32_t count) {
  std::int32_t done = 0;
  block_read_counted(file, buffer, count, done);
  if (done < count && count > 0) io_status = STATUS_SHORT_READ;
}

void block_write(BlockFile& file, const void* buffer, std::int32_t count) {
  std::int32_t done = 0;
  block_write_counted(file, buffer, count, done);
  if (done < count && count > 0) io_status = STATUS_SHORT_WRITE;
}

void file_close(BlockFile& file) {
  if (io_status != 0) return;
  if (!is_open(file)) {
    io_status = STATUS_NOT_OPEN;
    return;
  }
  close_handle(file.handle);
  file.state = FILE_CLOSED;
}

}  // namespace gridsmooth

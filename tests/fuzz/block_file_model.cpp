/*
 * Predicts what the block-file layer does, holding records and file contents in memory instead of
 * calling the system. An open, close or transfer first checks io_status, then the record's state,
 * and then reaches a simulated system call, which may use up the one planned fault. Errors end in
 * io_status, and a non-zero status turns such operations away until the caller clears it; assign
 * and forget ignore it. Locks are counted per file and positions kept per record, so an abandoned
 * handle still blocks its file.
 */
#include "tests/fuzz/block_file_model.h"

#include <algorithm>

namespace gridsmooth::testing {
namespace {

constexpr std::uint32_t CLOSED = 0xD7B0;
constexpr std::uint32_t INPUT = 0xD7B1;
constexpr std::uint32_t OUTPUT = 0xD7B2;
constexpr std::uint32_t INOUT = 0xD7B3;

// The Windows errors the system gives in the model's situations.
constexpr std::uint32_t FILE_NOT_FOUND = 2;
constexpr std::uint32_t PATH_NOT_FOUND = 3;
constexpr std::uint32_t INVALID_HANDLE = 6;
constexpr std::uint32_t SHARING_VIOLATION = 32;

bool is_open_state(std::uint32_t state) {
  return state == INPUT || state == OUTPUT || state == INOUT;
}

std::uint16_t status_of_windows_error(std::uint32_t error) {
  const auto signed_error = static_cast<std::int32_t>(error);
  if (signed_error >= 19 && signed_error <= 31) return static_cast<std::uint16_t>(error + 131);
  if (error == 32) return 5;
  return static_cast<std::uint16_t>(error);
}

}  // namespace

BlockFileModel::BlockFileModel(std::string first_content) {
  files[0].exists = true;
  files[0].content = std::move(first_content);
}

// A failing call leaves its error in the status, except the file type, which nobody asks about.
bool BlockFileModel::take_fault(SystemCall call) {
  if (!fault_ || fault_->call != call || fault_->shortens) return false;
  if (call != SystemCall::file_type) fail_with(fault_->value);
  fault_.reset();
  return true;
}

std::uint32_t BlockFileModel::shortened(SystemCall call, std::uint32_t bytes) {
  if (!fault_ || fault_->call != call || !fault_->shortens) return bytes;
  const std::uint32_t limit = fault_->value;
  fault_.reset();
  return std::min(bytes, limit);
}

void BlockFileModel::fail_with(std::uint32_t windows_error) {
  io_status = status_of_windows_error(windows_error);
}

ModelFile* BlockFileModel::file_of(const ModelRecord& record) {
  if (!record.name) return nullptr;
  const auto index = static_cast<std::size_t>(*record.name);
  // A null result means a name without a modelled file: no name, the device or the missing folder.
  // The test relies on the real files coming first in Name.
  return index < FILES ? &files[index] : nullptr;
}

void BlockFileModel::assign(std::size_t record, Name name) {
  // The file's lock_holders is not lowered for such a handle, so the next open of that file fails
  // with 32, reported as status 5.
  records[record] = ModelRecord{CLOSED, 0, name, Handle::none, 0};  // an open handle is forgotten
}

void BlockFileModel::forget(std::size_t record) { records[record] = ModelRecord{}; }

// A character device is never closed; a failed close leaves the descriptor, and its lock, held.
void BlockFileModel::close_handle(ModelRecord& record) {
  const bool given = record.handle == Handle::given;
  const bool device = given && record.name == Name::null_device;
  // Evaluated for each record, not only the device, so that a planned file-type fault is used up.
  // When the query fails, the device is closed like a file.
  const bool type_known = !take_fault(SystemCall::file_type);
  if (device && type_known) return;
  if (take_fault(SystemCall::close)) return;
  if (given && file_of(record) != nullptr) --file_of(record)->lock_holders;
}

void BlockFileModel::create_handle(ModelRecord& record, bool create) {
  record.handle = Handle::none;
  record.position = 0;
  if (take_fault(SystemCall::create_file)) return;
  if (record.name == Name::missing_folder) return fail_with(PATH_NOT_FOUND);
  ModelFile* file = file_of(record);
  if (file == nullptr) {
    record.handle = Handle::given;  // the device
    return;
  }
  if (!file->exists && !create) return fail_with(FILE_NOT_FOUND);
  file->exists = true;
  // Tested before the content is cleared, so a refused create leaves the file's bytes as they
  // were.
  if (file->lock_holders > 0) return fail_with(SHARING_VIOLATION);
  if (create) file->content.clear();
  ++file->lock_holders;
  record.handle = Handle::given;
}

void BlockFileModel::open(std::size_t index, std::int32_t record_size, bool create,
                          std::uint32_t access) {
  ModelRecord& record = records[index];
  if (io_status != 0) return;
  if (is_open_state(record.state)) {
    close_handle(record);
    record.state = CLOSED;
    if (io_status != 0) return;
  } else if (record.state != CLOSED) {
    io_status = 102;
    return;
  }
  // Comes after the close above: reopening an open record with size 0 still closes it and then
  // ends with status 2.
  if (record_size == 0) {
    io_status = 2;
    return;
  }
  record.state = access == 0 ? INPUT : access == 1 ? OUTPUT : INOUT;
  // The state is set before the handle is asked for, so a failed open leaves the record open with
  // no handle. Once the status is cleared, a transfer on it gets the invalid-handle error 6, while
  // a close without a planned fault succeeds.
  create_handle(record, create);
  record.record_size = record_size;
}

void BlockFileModel::close(std::size_t index) {
  ModelRecord& record = records[index];
  if (io_status != 0) return;
  if (!is_open_state(record.state)) {
    io_status = 103;
    return;
  }
  close_handle(record);
  record.state = CLOSED;
}

// The bytes one read or write call moves at the record's position: a write takes them from
// `data`, a read (`data` null) hands them to `delivered`.
std::uint32_t BlockFileModel::move_bytes(ModelRecord& record, std::uint32_t bytes,
                                         const std::string* data, std::string* delivered) {
  const SystemCall call = data == nullptr ? SystemCall::read_file : SystemCall::write_file;
  if (take_fault(call)) return 0;
  bytes = shortened(call, bytes);
  if (record.handle != Handle::given) {
    fail_with(INVALID_HANDLE);
    return 0;
  }
  ModelFile* file = file_of(record);
  if (file == nullptr) return data == nullptr ? 0 : bytes;  // the device
  std::string& content = file->content;
  if (data == nullptr) {
    const std::size_t left =
        content.size() > record.position ? content.size() - record.position : 0;
    bytes = static_cast<std::uint32_t>(std::min<std::size_t>(bytes, left));
    *delivered = content.substr(std::min(record.position, content.size()), bytes);
  } else {
    // replace throws when the position lies past the end, which growing the file first rules out.
    // Writing 8 bytes at position 6 of a 10-byte file makes it 14 bytes long.
    if (content.size() < record.position + bytes) content.resize(record.position + bytes, '\0');
    content.replace(record.position, bytes, *data, 0, bytes);
  }
  record.position += bytes;
  return bytes;
}

// A read when `data` is null, else a write of `data`.
Transfer BlockFileModel::transfer(std::size_t index, std::int32_t count, bool block,
                                  const std::string* data) {
  ModelRecord& record = records[index];
  const bool reading = data == nullptr;
  const std::uint32_t usable = reading ? INPUT : OUTPUT;
  const std::uint32_t other_way = reading ? OUTPUT : INPUT;
  Transfer transfer;
  if (io_status == 0) {
    if (record.state == usable || record.state == INOUT) {
      transfer.called_system = true;
      const std::uint32_t bytes =
          move_bytes(record, static_cast<std::uint32_t>(record.record_size * count), data,
                     &transfer.delivered);
      // Counts whole records only: with 10 bytes left, a size of 4 and a count of 3, the call asks
      // for 12 bytes, moves 10 and reports 2 records, though the position advances by 10. The
      // division needs a non-zero size, which open checks before it marks a record open.
      transfer.done = static_cast<std::int32_t>(bytes / record.record_size);
    } else {
      io_status = record.state == other_way ? (reading ? 104 : 105) : 103;
    }
  }
  // A short block transfer replaces whatever status is there, even a pending one: a block read of
  // one record from a closed file ends with 100 and not 103. A counted transfer, or a count of 0,
  // keeps the earlier status.
  if (block && transfer.done < count && count > 0) io_status = reading ? 100 : 101;
  return transfer;
}

Transfer BlockFileModel::read(std::size_t index, std::int32_t count, bool block) {
  return transfer(index, count, block, nullptr);
}

Transfer BlockFileModel::write(std::size_t index, std::int32_t count, const std::string& data,
                               bool block) {
  return transfer(index, count, block, &data);
}

}  // namespace gridsmooth::testing

// A small model of block files, written from their rules alone: record states, record sizes,
// the pending status, file contents and positions, the lock of an open regular file, and what
// one injected system-call fault does. The block-file fuzzer holds the real layer to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/system_call_faults.h"

namespace gridsmooth::testing {

// The names a record can be given.
enum class Name : std::uint8_t {
  first_file,      // a regular file in the scratch folder, there at the start
  second_file,     // a regular file in the scratch folder, absent at the start
  missing_folder,  // a file in a folder that does not exist
  null_device,     // a character device: no lock, never closed, reads nothing, takes everything
};
inline constexpr std::size_t NAMES = 4;
inline constexpr std::size_t FILES = 2;  // the two regular ones
inline constexpr std::size_t RECORDS = 2;

// One fault for the first call of `call` during the next operation.
struct PlannedFault {
  testing::SystemCall call;
  bool shortens;        // a read or write that moves at most `value` bytes
  std::uint32_t value;  // else the Windows error the failing call leaves
};

// What a record's handle holds: the 0 of a record never assigned, NO_HANDLE, or a handle the
// system gave.
enum class Handle : std::uint8_t { zero, none, given };

struct ModelRecord {
  std::uint32_t state = 0;  // never assigned
  std::int32_t record_size = 0;
  std::optional<Name> name;
  Handle handle = Handle::zero;
  std::size_t position = 0;
};

struct ModelFile {
  bool exists = false;
  std::string content;
  int lock_holders = 0;  // open descriptions, leaked ones included
};

// What a transfer moved, for the fuzzer to compare.
struct Transfer {
  std::string delivered;  // the bytes a read put into the buffer
  std::int32_t done = 0;
  bool called_system = false;
};

class BlockFileModel {
 public:
  explicit BlockFileModel(std::string first_content);

  void plan(std::optional<PlannedFault> fault) { fault_ = fault; }

  void assign(std::size_t record, Name name);
  void forget(std::size_t record);  // the record is zeroed: never assigned
  // `access` is the open mode: 0 read, 1 write, anything else read and write.
  void open(std::size_t record, std::int32_t record_size, bool create, std::uint32_t access = 2);
  void close(std::size_t record);
  // `block` is block_read / block_write; otherwise the counted transfer.
  Transfer read(std::size_t record, std::int32_t count, bool block);
  Transfer write(std::size_t record, std::int32_t count, const std::string& data, bool block);

  std::uint16_t io_status = 0;
  std::array<ModelRecord, RECORDS> records{};
  std::array<ModelFile, FILES> files{};

 private:
  Transfer transfer(std::size_t record, std::int32_t count, bool block, const std::string* data);
  bool take_fault(testing::SystemCall call);
  std::uint32_t shortened(testing::SystemCall call, std::uint32_t bytes);
  void fail_with(std::uint32_t windows_error);
  ModelFile* file_of(const ModelRecord& record);
  void close_handle(ModelRecord& record);
  void create_handle(ModelRecord& record, bool create);
  std::uint32_t move_bytes(ModelRecord& record, std::uint32_t bytes, const std::string* data,
                           std::string* delivered);

  std::optional<PlannedFault> fault_;
};

}  // namespace gridsmooth::testing

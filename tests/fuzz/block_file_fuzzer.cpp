// Differential fuzzer of block files: a random sequence of assignments, opens, creates, reads,
// writes and closes on two records over scratch files, with random record sizes, counts and
// injected system-call faults, run on the real layer and on the model beside it. After every
// operation the two agree on `io_status`, each record's state, record size, name and handle,
// every byte a transfer moved, and the content of every file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "runtime/platform/process_linux.h"
#include "tests/fuzz/block_file_model.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/temp_folder.h"

namespace gridsmooth::testing {
namespace {

constexpr std::size_t BUFFER_BYTES = 4096;
constexpr std::uint8_t BUFFER_FILL = 0xEE;
constexpr int MOST_OPERATIONS = 64;

enum class Operation : std::uint8_t {
  assign,
  forget,
  open,
  create,
  open_in_mode,
  read,
  write,
  read_counted,
  write_counted,
  close,
  leave_status,
  // ConsumeEnum draws from zero to kMaxValue, so this alias must stay equal to the last operation.
  // OPERATION_NAMES is indexed by the same values and must keep the same order.
  kMaxValue = leave_status
};

// One folder serves the whole process, made on first use; reset_files restores its two files for
// each input.
const testing::TempFolder& scratch() {
  static const testing::TempFolder folder;
  return folder;
}

std::string path_of(Name name) {
  switch (name) {
    case Name::first_file: return scratch().file("first");
    case Name::second_file: return scratch().file("second");
    case Name::missing_folder: return scratch().file("missing/third");
    case Name::null_device: return "/dev/null";
  }
  return {};
}

// The real side: two records and every descriptor they were given, closed after each input.
struct Real {
  BlockFile records[RECORDS]{};
  std::set<OsHandle> handles;

  // Runs after each operation because forget wipes a record without closing its handle. The
  // descriptor would then be lost, and its lock would still be held when the next input opens the
  // same file. Zero, the handle of a zeroed record, is left out.
  void note_handles() {
    for (const BlockFile& record : records) {
      if (record.handle > 0) handles.insert(record.handle);
    }
  }
  ~Real() {
    for (const OsHandle handle : handles) native_system_calls().close(handle);
  }
};

// Mostly the errors at the edges of the mapping; sometimes any 32-bit value.
std::uint32_t windows_error(FuzzedDataProvider& input) {
  // The values sit around the translation in the model: 18 stays 18, 19 becomes 150, 31 becomes
  // 162, 32 becomes 5, and 0x10005 is cut to its low 16 bits, 5. Zero makes a call fail with a
  // status of 0.
  constexpr std::uint32_t usual[] = {0, 2, 3, 5, 6, 18, 19, 21, 31, 32, 33, 112, 206, 0x10005};
  // The range is inclusive and so reaches one index past the 14 entries; that fifteenth pick asks
  // for an arbitrary value.
  const auto pick = input.ConsumeIntegralInRange<std::size_t>(0, std::size(usual));
  return pick < std::size(usual) ? usual[pick] : input.ConsumeIntegral<std::uint32_t>();
}

std::optional<PlannedFault> planned_fault(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return std::nullopt;
  constexpr SystemCall calls[] = {SystemCall::create_file, SystemCall::read_file,
                                  SystemCall::write_file, SystemCall::close, SystemCall::file_type};
  const SystemCall call = input.PickValueInArray(calls);
  const bool transfer = call == SystemCall::read_file || call == SystemCall::write_file;
  if (transfer && input.ConsumeBool()) {
    return PlannedFault{call, true, input.ConsumeIntegralInRange<std::uint32_t>(0, 64)};
  }
  // A failing file-type query gets the error 0, since the model puts no error of that call into
  // io_status.
  return PlannedFault{call, false, call == SystemCall::file_type ? 0 : windows_error(input)};
}

constexpr const char* OPERATION_NAMES[] = {"assign",        "forget", "open",        "create",
                                           "open_in_mode",  "read",   "write",       "read_counted",
                                           "write_counted", "close",  "leave_status"};

// One line of the trace: the operation, its record, its argument and its planned fault.
void note(Operation operation, std::size_t r, std::int64_t argument,
          const std::optional<PlannedFault>& fault) {
  std::string line = std::string(OPERATION_NAMES[static_cast<int>(operation)]) + " record " +
                     std::to_string(r) + " argument " + std::to_string(argument);
  if (fault) {
    line += std::string(fault->shortens ? " shorten " : " fail ") +
            std::string(testing::call_name(fault->call)) + " value " + std::to_string(fault->value);
  }
  fuzz_trace() += line + "\n";
}

void arm(SystemCallFaults& faults, const std::optional<PlannedFault>& fault) {
  if (!fault) return;
  if (fault->shortens) {
    faults.shorten(fault->call, 1, fault->value);
  } else {
    faults.fail(fault->call, 1, fault->value);
  }
}

std::string file_content(Name name) {
  const std::string path = path_of(name);
  if (!std::filesystem::exists(path)) return {};
  return scratch().read(std::filesystem::path(path).filename().string());
}

// Descriptor numbers vary with what else is open, so the two sides compare only the kind: zero for
// a zeroed record, none, or given.
Handle handle_kind(OsHandle handle) {
  if (handle == 0) return Handle::zero;
  return handle == NO_HANDLE ? Handle::none : Handle::given;
}

void compare(const Real& real, const BlockFileModel& model) {
  FUZZ_EXPECT(io_status == model.io_status);
  FUZZ_EXPECT(last_os_error == 0);
  for (std::size_t r = 0; r < RECORDS; ++r) {
    const BlockFile& record = real.records[r];
    const ModelRecord& expected = model.records[r];
    FUZZ_EXPECT(record.state == expected.state);
    FUZZ_EXPECT(record.record_size == expected.record_size);
    FUZZ_EXPECT(handle_kind(record.handle) == expected.handle);
    const std::string name = expected.name ? path_of(*expected.name) : "";
    FUZZ_EXPECT(name == record.name);
  }
  for (std::size_t f = 0; f < FILES; ++f) {
    const auto name = static_cast<Name>(f);
    FUZZ_EXPECT(std::filesystem::exists(path_of(name)) == model.files[f].exists);
    FUZZ_EXPECT(file_content(name) == model.files[f].content);
  }
}

// Record size and count, kept within the buffer as the layer's callers must.
std::int32_t transfer_count(FuzzedDataProvider& input, std::int32_t record_size) {
  // No record of size 0 is open, as an open refuses that size, so no bytes move and any small
  // count fits the buffer. A positive count still matters, because a block transfer then sets 100
  // or 101.
  if (record_size <= 0) return input.ConsumeIntegralInRange(0, 4);
  // For a record size of 9 the limit is 4096 / 9 = 455 records, or 4095 bytes.
  return input.ConsumeIntegralInRange<std::int32_t>(0, BUFFER_BYTES / record_size);
}

void run_transfer(Operation operation, std::size_t r, std::int32_t count, Real& real,
                  BlockFileModel& model, FuzzedDataProvider& input, SystemCallFaults& faults) {
  BlockFile& record = real.records[r];
  const bool block = operation == Operation::read || operation == Operation::write;
  const bool reading = operation == Operation::read || operation == Operation::read_counted;
  unsigned char buffer[BUFFER_BYTES];
  // The fill exposes stray writes by a read: each byte past the delivered ones must still be 0xEE.
  std::memset(buffer, BUFFER_FILL, sizeof buffer);
  Transfer expected;
  // Starts at a value no transfer gives, so a counted call that leaves it unset is noticed even
  // when nothing moved.
  std::int32_t done = -1;
  if (reading) {
    expected = model.read(r, count, block);
    if (block) {
      block_read(record, buffer, count);
    } else {
      block_read_counted(record, buffer, count, done);
    }
  } else {
    const std::string data = input.ConsumeBytesAsString(BUFFER_BYTES);
    std::memcpy(buffer, data.data(), data.size());
    // The model gets the whole buffer, fill included, because the real write also takes its bytes
    // from there. With 3 bytes of data, a count of 2 and a record size of 4, both write the 3
    // bytes and then five of 0xEE.
    expected =
        model.write(r, count, std::string(reinterpret_cast<char*>(buffer), BUFFER_BYTES), block);
    if (block) {
      block_write(record, buffer, count);
    } else {
      block_write_counted(record, buffer, count, done);
    }
  }
  // One call at most: a pending status or a record in the wrong state must be noticed before the
  // system is asked.
  FUZZ_EXPECT(faults.calls(reading ? SystemCall::read_file : SystemCall::write_file) ==
              (expected.called_system ? 1 : 0));
  if (!block) FUZZ_EXPECT(done == expected.done);
  if (reading) {
    const std::string& delivered = expected.delivered;
    FUZZ_EXPECT(std::memcmp(buffer, delivered.data(), delivered.size()) == 0);
    for (std::size_t i = delivered.size(); i < BUFFER_BYTES; ++i) {
      FUZZ_EXPECT(buffer[i] == BUFFER_FILL);
    }
  }
}

void run_operation(FuzzedDataProvider& input, Real& real, BlockFileModel& model) {
  const auto operation = input.ConsumeEnum<Operation>();
  const std::size_t r = input.ConsumeIntegralInRange<std::size_t>(0, RECORDS - 1);
  BlockFile& record = real.records[r];
  // The same plan goes to both sides before either runs, so the model expects the failure that the
  // real call meets.
  const std::optional<PlannedFault> fault = planned_fault(input);
  model.plan(fault);
  SystemCallFaults faults;
  arm(faults, fault);
  switch (operation) {
    case Operation::assign: {
      const auto name = static_cast<Name>(input.ConsumeIntegralInRange<std::size_t>(0, NAMES - 1));
      note(operation, r, static_cast<int>(name), fault);
      file_assign(record, path_of(name));
      model.assign(r, name);
      break;
    }
    case Operation::forget:
      note(operation, r, 0, fault);
      // A zeroed state is neither closed nor open, so a later open ends with 102, and a close or a
      // counted transfer with 103, until the record is assigned again.
      std::memset(&record, 0, sizeof record);
      model.forget(r);
      break;
    case Operation::open:
    case Operation::create: {
      const std::int32_t record_size = input.ConsumeIntegralInRange(0, 9);
      const bool create = operation == Operation::create;
      note(operation, r, record_size, fault);
      create ? file_create(record, record_size) : file_open(record, record_size);
      model.open(r, record_size, create);
      break;
    }
    case Operation::open_in_mode: {
      // An open with another access than the tool's own read and write: `open_mode` is what
      // `file_open` asks for, and nothing in the tool changes it.
      const std::int32_t record_size = input.ConsumeIntegralInRange(0, 9);
      const auto access = input.ConsumeIntegralInRange<std::uint8_t>(0, 3);
      note(operation, r, access, fault);
      // The mode is global: without the return to 2 after the call, later plain opens would use
      // this access, while the model takes the access as an argument of one open.
      open_mode = access;
      file_open(record, record_size);
      open_mode = 2;
      model.open(r, record_size, false, access);
      break;
    }
    case Operation::read:
    case Operation::write:
    case Operation::read_counted:
    case Operation::write_counted: {
      const std::int32_t count = transfer_count(input, record.record_size);
      note(operation, r, count, fault);
      run_transfer(operation, r, count, real, model, input, faults);
      break;
    }
    case Operation::close:
      note(operation, r, 0, fault);
      file_close(record);
      model.close(r);
      break;
    case Operation::leave_status: {
      const auto status = input.ConsumeIntegral<std::uint16_t>();
      note(operation, r, status, fault);
      io_status = status;
      model.io_status = status;
      break;
    }
  }
  real.note_handles();
  compare(real, model);
  // Mostly cleared after each operation, as the tool's checks do; sometimes left pending.
  if (input.ConsumeIntegralInRange(0, 3) != 0) {
    io_status = 0;
    model.io_status = 0;
  }
}

// Brings the files to the state the model starts from: the first exists with the given content,
// the second does not exist.
void reset_files(const std::string& first_content) {
  std::filesystem::remove(path_of(Name::second_file));
  scratch().write("first", first_content);
}

}  // namespace
}  // namespace gridsmooth::testing

// The layer runs as the tool's start-up leaves it: with descriptor 0 closed, the first file
// opened would get it, which the layer takes for a failed open and reports with whatever error
// an earlier input left behind, so a verdict would depend on the inputs that ran before.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  gridsmooth::secure_standard_descriptors();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gridsmooth;
  using namespace gridsmooth::testing;
  FuzzedDataProvider input(data, size);
  const std::string first_content = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 64));
  reset_files(first_content);
  fuzz_trace() = "first file of " + std::to_string(first_content.size()) + " bytes\n";
  // These globals outlive an input, so without the reset the result would depend on the inputs run
  // before it.
  io_status = 0;
  last_os_error = 0;
  Real real;
  BlockFileModel model(first_content);
  for (int n = 0; n < MOST_OPERATIONS && input.remaining_bytes() > 0; ++n) {
    run_operation(input, real, model);
  }
  io_status = 0;
  return 0;
}

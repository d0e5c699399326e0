// Block-file operations against states, pending statuses and injected OS failures: the codes
// each leaves, and that nothing moves when nothing should.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "tests/block_file/block_file_in_folder.h"
#include "tests/support/pending_status.h"
#include "tests/support/system_call_faults.h"

namespace gridsmooth::testing {
namespace {

constexpr std::string_view DATA = "0123456789abcdef";

// Opens the record again with only the access `flags` gives (0 read, 1 write).
void reopen_with_access(BlockFile& file, std::uint32_t flags) {
  // Closed natively and marked closed by hand, so file_open finds nothing to close and meets only
  // the new access.
  native_system_calls().close(file.handle);
  file.state = FILE_CLOSED;
  open_mode = static_cast<std::uint8_t>(flags);
  file_open(file, 1);
  // open_mode outlives this call, so it goes back to 2; left at 0 or 1 it would narrow later opens
  // to one direction.
  open_mode = 2;
}

using BlockFileAssign = NoStatusPending;

TEST_F(BlockFileAssign, ClearsTheWholeRecordEvenWithAStatusPending) {
  BlockFile file;
  // The pattern matches none of the values expected below, so a field that file_assign leaves
  // alone shows up.
  std::memset(&file, 0xAB, sizeof file);
  io_status = 77;
  // 255 bytes take up name[0] to name[254], which leaves name[255] for the zero byte checked at
  // the end.
  const std::string name(255, 'n');
  file_assign(file, name);
  EXPECT_EQ(io_status, 77);
  EXPECT_EQ(file.handle, NO_HANDLE);
  EXPECT_EQ(file.state, FILE_CLOSED);
  EXPECT_EQ(file.record_size, 0);
  EXPECT_EQ(std::string(file.name), name);
  EXPECT_EQ(file.name[255], '\0');
}

using BlockFileNeverAssigned = NoStatusPending;

TEST_F(BlockFileNeverAssigned, CountsAsNotAssigned) {
  struct Case {
    void (*operation)(BlockFile&);
    std::uint16_t status;
  };
  const Case cases[] = {
      {[](BlockFile& f) { file_open(f, 1); }, 102},
      {[](BlockFile& f) { file_create(f, 1); }, 102},
      {[](BlockFile& f) { file_create(f, 0); }, 102},  // the state is looked at first
      {[](BlockFile& f) { file_close(f); }, 103},
      {[](BlockFile& f) {
         std::int32_t done = 9;
         char b[1];
         block_read_counted(f, b, 1, done);
       },
       103},
      {[](BlockFile& f) {
         std::int32_t done = 9;
         block_write_counted(f, "x", 1, done);
       },
       103},
  };
  for (const Case& c : cases) {
    // A status left by the previous case would stop the next operation before it looks at the
    // state.
    clear_pending_status();
    BlockFile file{};
    // With no rule set this only counts calls, and the count must stay 0: the state is refused
    // before the system is asked.
    SystemCallFaults faults;
    c.operation(file);
    EXPECT_EQ(io_status, c.status);
    EXPECT_EQ(faults.total_calls(), 0);
    EXPECT_EQ(file.state, 0u);
  }
}

TEST_F(BlockFileInFolder, SecondCloseLeaves103) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  file_close(file);
  EXPECT_EQ(io_status, 0);
  file_close(file);
  EXPECT_EQ(io_status, 103);
  EXPECT_EQ(file.state, FILE_CLOSED);
}

TEST_F(BlockFileInFolder, TransfersOfAClosedFileLeave103AndBlockOperationsReplaceIt) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  file_close(file);
  std::int32_t done = 5;
  block_read_counted(file, buffer, 1, done);
  EXPECT_EQ(io_status, 103);
  EXPECT_EQ(done, 0);
  clear_pending_status();
  block_write(file, buffer, 0);
  EXPECT_EQ(io_status, 103);  // a count of 0 keeps the state's code
  clear_pending_status();
  // With a count above 0 the block form puts its own 101 in place of the 103 that the counted form
  // leaves.
  block_write(file, buffer, 1);
  EXPECT_EQ(io_status, 101);
}

TEST_F(BlockFileInFolder, AccessOfTheOpenStateDecidesTheDirection) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  struct Case {
    std::uint32_t flags;
    std::uint32_t state;
    std::uint16_t read_status;
    std::uint16_t write_status;
  };
  for (const Case& c : {Case{0, FILE_INPUT, 0, 105}, Case{1, FILE_OUTPUT, 104, 0}}) {
    reopen_with_access(file, c.flags);
    ASSERT_EQ(io_status, 0);
    EXPECT_EQ(file.state, c.state);
    std::int32_t done = -1;
    block_read_counted(file, buffer, 1, done);
    EXPECT_EQ(io_status, c.read_status);
    // In the second round the read leaves 104, which would stop the write before it is tried.
    clear_pending_status();
    block_write_counted(file, "w", 1, done);
    EXPECT_EQ(io_status, c.write_status);
    clear_pending_status();
  }
}

TEST_F(BlockFileInFolder, CountOfZeroCallsTheSystemForZeroBytes) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  SystemCallFaults faults;
  std::int32_t done = -1;
  block_read(file, buffer, 0);
  block_write(file, buffer, 0);
  block_read_counted(file, buffer, 0, done);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(done, 0);
  // Two reads, one from block_read and one from block_read_counted, and one write: a count of 0
  // still goes down to the system call.
  EXPECT_EQ(faults.calls(SystemCall::read_file), 2);
  EXPECT_EQ(faults.calls(SystemCall::write_file), 1);
}

// Every operation but the block transfers with count > 0 leaves a pending status as it was,
// touches neither the record nor the system, and a counted transfer reports nothing done.
TEST_F(BlockFileInFolder, PendingStatusStopsEveryOperation) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  struct Case {
    const char* what;
    void (*operation)(BlockFile&, char*, std::int32_t&);
    std::uint16_t status_after;
  };
  const Case cases[] = {
      {"file_open", [](BlockFile& f, char*, std::int32_t&) { file_open(f, 1); }, 42},
      {"file_create", [](BlockFile& f, char*, std::int32_t&) { file_create(f, 1); }, 42},
      {"file_create 0", [](BlockFile& f, char*, std::int32_t&) { file_create(f, 0); }, 42},
      {"file_close", [](BlockFile& f, char*, std::int32_t&) { file_close(f); }, 42},
      {"read counted",
       [](BlockFile& f, char* b, std::int32_t& done) { block_read_counted(f, b, 4, done); }, 42},
      {"write counted",
       [](BlockFile& f, char* b, std::int32_t& done) { block_write_counted(f, b, 4, done); }, 42},
      {"read 0", [](BlockFile& f, char* b, std::int32_t&) { block_read(f, b, 0); }, 42},
      {"write 0", [](BlockFile& f, char* b, std::int32_t&) { block_write(f, b, 0); }, 42},
      {"read 4", [](BlockFile& f, char* b, std::int32_t&) { block_read(f, b, 4); }, 100},
      {"write 4", [](BlockFile& f, char* b, std::int32_t&) { block_write(f, b, 4); }, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BlockFile before = file;
    SystemCallFaults faults;
    io_status = 42;
    std::int32_t done = 7;
    c.operation(file, buffer, done);
    EXPECT_EQ(io_status, c.status_after);
    EXPECT_EQ(faults.total_calls(), 0);
    EXPECT_EQ(std::memcmp(&before, &file, sizeof file), 0);
    // `done` reaches only the two counted transfers, so the other operations leave the 7; a value
    // that did change must be 0.
    if (done != 7) {
      EXPECT_EQ(done, 0);
    }
  }
  // The last case leaves 101 pending, and file_close does nothing under a pending status. The
  // handle is therefore closed natively, and the state set by hand keeps TearDown from closing it
  // a second time.
  native_system_calls().close(file.handle);
  file.state = FILE_CLOSED;
  EXPECT_EQ(folder.read("data.dat"), DATA);
}

// One injected system error with the two statuses it must lead to, depending on which form of the
// transfer meets it.
struct FailedTransfer {
  const char* what;
  SystemCall call;
  std::uint32_t windows_error;
  std::uint16_t counted_status;  // what the counted transfer leaves
  std::uint16_t block_status;    // what the block transfer leaves in its place
};

void PrintTo(const FailedTransfer& c, std::ostream* out) { *out << c.what; }

class BlockFileFailedTransfers : public BlockFileInFolder,
                                 public ::testing::WithParamInterface<FailedTransfer> {
 protected:
  // Only the counted forms are given `done`; after a block transfer it still has the caller's
  // value, which is why the test checks it in the counted round alone.
  void transfer(bool counted, std::int32_t& done) {
    if (GetParam().call == SystemCall::read_file) {
      if (counted) {
        block_read_counted(file, buffer, 4, done);
      } else {
        block_read(file, buffer, 4);
      }
    } else if (counted) {
      block_write_counted(file, "wxyz", 4, done);
    } else {
      block_write(file, "wxyz", 4);
    }
  }
};

TEST_P(BlockFileFailedTransfers, CountedLeavesTheMappedCodeBlockLeavesItsOwn) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  for (const bool counted : {true, false}) {
    SCOPED_TRACE(counted ? "counted" : "block");
    // The first round leaves a status that would stop the second before its system call, and the
    // injected error would never be met.
    clear_pending_status();
    SystemCallFaults faults;
    faults.fail(GetParam().call, 1, GetParam().windows_error);
    std::int32_t done = 9;
    transfer(counted, done);
    EXPECT_EQ(io_status, counted ? GetParam().counted_status : GetParam().block_status);
    EXPECT_EQ(last_os_error, 0u);
    if (counted) {
      EXPECT_EQ(done, 0);
    }
  }
}

// Errors 19 to 31 move up by 131, so 21 becomes 152 and 19 becomes 150; 32 becomes 5, while 6 and
// 112 pass unchanged. The block forms replace them by 100 for a read and 101 for a write. The
// labels also become test names, so they must differ and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    InjectedErrors, BlockFileFailedTransfers,
    ::testing::Values(FailedTransfer{"read_not_ready", SystemCall::read_file, 21, 152, 100},
                      FailedTransfer{"read_invalid_handle", SystemCall::read_file, 6, 6, 100},
                      FailedTransfer{"write_disk_full", SystemCall::write_file, 112, 112, 101},
                      FailedTransfer{"write_protected", SystemCall::write_file, 19, 150, 101},
                      FailedTransfer{"write_sharing_violation", SystemCall::write_file, 32, 5,
                                     101}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(BlockFileInFolder, ShortTransfersCountWholeRecordsOnly) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  // Reopened with records of two bytes, so that a transfer can end in the middle of a record.
  file_open(file, 2);
  ASSERT_EQ(io_status, 0);
  {
    SystemCallFaults faults;
    // Four records ask for 8 bytes and 3 arrive: 3 / 2 gives 1 whole record, though the third byte
    // has reached the buffer as well. The counted form takes this as no error; the block form
    // below gets 5 bytes, 2 whole records of 4, and leaves 100.
    faults.shorten(SystemCall::read_file, 1, 3);
    std::int32_t done = -1;
    block_read_counted(file, buffer, 4, done);
    EXPECT_EQ(io_status, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(std::string(buffer, 3), "012");
    faults.shorten(SystemCall::read_file, 1, 5);
    block_read(file, buffer, 4);
    EXPECT_EQ(io_status, 100);
  }
  clear_pending_status();
  // Empties the file, so the five bytes moved below are all it holds at the end; old bytes would
  // otherwise remain behind them.
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  {
    SystemCallFaults faults;
    faults.shorten(SystemCall::write_file, 1, 5);
    block_write(file, "0123456789", 10);
    EXPECT_EQ(io_status, 101);
  }
  // file_close would do nothing while 101 is pending.
  clear_pending_status();
  file_close(file);
  EXPECT_EQ(folder.read("data.dat"), "01234");  // what was moved, nothing more
}

TEST_F(BlockFileInFolder, FailedCloseLeavesTheMappedCodeAndAClosedRecord) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  SystemCallFaults faults;
  faults.fail(SystemCall::close, 1, 112);
  file_close(file);
  EXPECT_EQ(io_status, 112);
  EXPECT_EQ(file.state, FILE_CLOSED);
  // The record counts as closed although its close was made to fail, so TearDown would pass over
  // the handle; it is released here.
  native_system_calls().close(file.handle);
}

TEST_F(BlockFileInFolder, ReopenAfterAFailedCloseOpensNothing) {
  ASSERT_TRUE(open_on("data.dat", DATA, 1));
  SystemCallFaults faults;
  faults.fail(SystemCall::close, 1, 21);
  // file_create on an open record closes the old file first. That close fails with 21, which
  // becomes 152, and the create stops there, so the old content is kept.
  file_create(file, 1);
  EXPECT_EQ(io_status, 152);
  EXPECT_EQ(file.state, FILE_CLOSED);
  EXPECT_EQ(faults.calls(SystemCall::create_file), 0);
  native_system_calls().close(file.handle);
  EXPECT_EQ(folder.read("data.dat"), DATA);
}

}  // namespace
}  // namespace gridsmooth::testing

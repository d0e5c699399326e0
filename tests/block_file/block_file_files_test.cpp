// Block files on real files in a temporary folder: the codes the system gives for the faults
// that can really be had, and the contents left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "runtime/os_handle.h"
#include "runtime/platform/path_rules.h"
#include "tests/block_file/block_file_in_folder.h"
#include "tests/support/pending_status.h"
#include "tests/support/system_call_faults.h"

namespace gridsmooth::testing {
namespace {

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // As 7 is odd, the values repeat only after 256 bytes: 3, 10, 17 and so on. Bytes that land at
  // the wrong offset therefore show up in a comparison.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

// An open or create that the system refuses, for a real cause or with an injected Windows
// error (`windows_error` 0: none injected).
struct RefusedOpen {
  // This also becomes the test's name, so it may hold only letters, digits and underscores and
  // must be unique within its suite.
  const char* what;
  const char* name;  // inside the temporary folder
  bool create;
  std::uint32_t windows_error;
  std::uint16_t status;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `RefusedOpen`. Without it, failures would print the raw bytes of the structure.
void PrintTo(const RefusedOpen& c, std::ostream* out) { *out << c.what; }

class BlockFileRefusedOpens : public BlockFileInFolder,
                              public ::testing::WithParamInterface<RefusedOpen> {};

TEST_P(BlockFileRefusedOpens, LeaveTheMappedCodeAndAnOpenStateWithNoHandle) {
  const RefusedOpen& refused = GetParam();
  // Two cases use this name to open or create a file where a folder stands.
  std::filesystem::create_directory(folder.path() / "folder");
  file_assign(file, folder.file(refused.name));
  SystemCallFaults faults;
  // Cases with 0 inject nothing and show how the real system refuses.
  if (refused.windows_error != 0) faults.fail(SystemCall::create_file, 1, refused.windows_error);
  if (refused.create) {
    file_create(file, 7);
  } else {
    file_open(file, 7);
  }
  EXPECT_EQ(io_status, refused.status);
  // A refused open still marks the record as open, so the state alone does not tell whether there
  // is a file behind it; the handle does. The record size passed in is kept as well.
  EXPECT_EQ(file.state, FILE_INOUT);
  EXPECT_EQ(file.handle, NO_HANDLE);
  EXPECT_EQ(file.record_size, 7);
  // The system's code is expected in `io_status` alone, with nothing left in `last_os_error`.
  EXPECT_EQ(last_os_error, 0u);
}

// A missing file and a missing folder give different codes, 2 and 3, while a folder in place of
// the file gives 5 for open and create alike.
INSTANTIATE_TEST_SUITE_P(
    MissingAndForbidden, BlockFileRefusedOpens,
    ::testing::Values(RefusedOpen{"missing_file", "missing.dat", false, 0, 2},
                      RefusedOpen{"missing_folder", "no-such-folder/missing.dat", false, 0, 3},
                      RefusedOpen{"create_in_missing_folder", "no-such-folder/new.dat", true, 0, 3},
                      RefusedOpen{"open_a_folder", "folder", false, 0, 5},
                      RefusedOpen{"create_over_a_folder", "folder", true, 0, 5}),
    [](const auto& info) { return std::string(info.param.what); });

// Codes 2 to 5 pass through unchanged, 32 is folded into 5, and 21, one of the device errors,
// becomes 152. The status has 16 bits, so 0x10070 loses its top bit and leaves 0x70.
INSTANTIATE_TEST_SUITE_P(InjectedErrors, BlockFileRefusedOpens,
                         ::testing::Values(RefusedOpen{"file_not_found", "x.dat", true, 2, 2},
                                           RefusedOpen{"path_not_found", "x.dat", true, 3, 3},
                                           RefusedOpen{"too_many_open_files", "x.dat", true, 4, 4},
                                           RefusedOpen{"access_denied", "x.dat", true, 5, 5},
                                           RefusedOpen{"sharing_violation", "x.dat", true, 32, 5},
                                           RefusedOpen{"not_ready", "x.dat", true, 21, 152},
                                           RefusedOpen{"high_bits_dropped", "x.dat", true, 0x10070,
                                                       0x70}),
                         [](const auto& info) { return std::string(info.param.what); });

// Reads of one call each: whole records are counted, a last partial one is not, and the bytes
// of the file are in the buffer whatever was counted. The block read leaves 100 when fewer
// records came than were asked for.
TEST_F(BlockFileInFolder, ReadsTheFileIntoTheBufferAndCountsWholeRecords) {
  struct Case {
    const char* what;
    std::size_t file_bytes;
    std::int32_t record_size;
    std::int32_t count;
    std::int32_t done;
    std::uint16_t block_status;
  };
  // In the last case 10 bytes hold two whole records of 4 and 2 bytes over. Three records were
  // asked for, so `done` is 2 and the block read leaves 100, while the counted read leaves 0.
  const Case cases[] = {
      {"the whole file", 4096, 1, 4096, 4096, 0},
      {"a grid from a file of 1000 bytes", 1000, 1, 2'097'152, 1000, 100},
      {"a partial last record", 10, 4, 3, 2, 100},
  };
  for (const Case& c : cases) {
    const std::string content = pattern(c.file_bytes);
    for (const bool counted : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (counted ? ", counted" : ", block"));
      // The file is opened anew for each kind of read, because the first read has moved the file
      // position.
      ASSERT_TRUE(open_on("in.dat", content, c.record_size));
      EXPECT_EQ(file.state, FILE_INOUT);
      EXPECT_NE(file.handle, NO_HANDLE);
      // The extra byte guards the end of the buffer, and the 0x55 filling marks whatever the read
      // did not touch.
      std::vector<char> buffer(static_cast<std::size_t>(c.record_size) * c.count + 1, '\x55');
      if (counted) {
        // The -1 makes it visible if the read never stores a count.
        std::int32_t done = -1;
        block_read_counted(file, buffer.data(), c.count, done);
        EXPECT_EQ(io_status, 0);
        EXPECT_EQ(done, c.done);
      } else {
        block_read(file, buffer.data(), c.count);
        EXPECT_EQ(io_status, c.block_status);
      }
      EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.file_bytes), content);
      // The byte right after the file's contents must be untouched. When the whole file was asked
      // for, this is the guard byte.
      EXPECT_EQ(buffer[c.file_bytes], '\x55');

      // A short block read has left 100 here, which would otherwise be mistaken for a result of
      // the close.
      clear_pending_status();
      const OsHandle handle = file.handle;
      file_close(file);
      EXPECT_EQ(io_status, 0);
      EXPECT_EQ(file.state, FILE_CLOSED);
      // Closing keeps the old handle value in the record, so after a close it is the state that
      // tells, not the handle.
      EXPECT_EQ(file.handle, handle);
    }
  }
}

TEST_F(BlockFileInFolder, CreateEmptiesAnExistingFileBeforeAnythingIsWritten) {
  folder.write("big.dat", std::string(5'000'000, 'x'));
  file_assign(file, folder.file("big.dat"));
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  EXPECT_EQ(file.state, FILE_INOUT);
  // The size is taken before any write, which shows that creating the file is what empties it.
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "big.dat"), 0u);

  block_write(file, "abc", 3);
  EXPECT_EQ(io_status, 0);
  file_close(file);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(folder.read("big.dat"), "abc");
}

TEST_F(BlockFileInFolder, CreatedFileCanBeReadBecauseItIsOpenForBoth) {
  file_assign(file, folder.file("new.dat"));
  file_create(file, 2);
  ASSERT_EQ(io_status, 0);
  // At the end of the file the two reads differ: the counted one reports 0 records and no status,
  // and the block read below leaves 100 for the same situation.
  std::int32_t done = -1;
  block_read_counted(file, buffer, 1, done);
  EXPECT_EQ(io_status, 0);  // at the end of the file: no code, nothing counted
  EXPECT_EQ(done, 0);
  block_read(file, buffer, 1);
  EXPECT_EQ(io_status, 100);
}

// Opening or creating an open record closes it first; with record size 0 nothing is opened
// again. What is read back after the reopen starts at the beginning of the file.
TEST_F(BlockFileInFolder, OpenOfAnOpenRecordClosesItFirst) {
  struct Case {
    const char* what;
    // The lambdas in the table capture nothing and so convert to this plain function pointer.
    void (*reopen)(BlockFile&);
    std::uint16_t status;
    int creates;
    std::uint32_t state;
    std::int32_t record_size;
    const char* content_after;
    const char* read_back;  // one record, read after the reopen; null when nothing is open
  };
  // Record size 0 is refused with status 2 after the close but before any create, so the file
  // keeps its contents and the record its old size of 1.
  const Case cases[] = {
      {"open with record size 5", [](BlockFile& f) { file_open(f, 5); }, 0, 1, FILE_INOUT, 5,
       "first", "first"},
      {"create with record size 1", [](BlockFile& f) { file_create(f, 1); }, 0, 1, FILE_INOUT, 1,
       "", ""},
      {"create with record size 0", [](BlockFile& f) { file_create(f, 0); }, 2, 0, FILE_CLOSED, 1,
       "first", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(open_on("a.dat", "first", 1));
    {
      // The counting starts after the first open and stops with this scope, so that the counts
      // cover the reopen alone.
      SystemCallFaults faults;
      c.reopen(file);
      EXPECT_EQ(io_status, c.status);
      EXPECT_EQ(faults.calls(SystemCall::close), 1);
      EXPECT_EQ(faults.calls(SystemCall::create_file), c.creates);
    }
    EXPECT_EQ(file.state, c.state);
    EXPECT_EQ(file.record_size, c.record_size);
    clear_pending_status();
    if (c.read_back != nullptr) {
      std::int32_t done = -1;
      block_read_counted(file, buffer, 1, done);
      // One record of size 5 gives the 5 bytes "first". After a create nothing can be read, so
      // `done` is 0 and the string is empty.
      EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(done * c.record_size)), c.read_back);
      file_close(file);
    }
    EXPECT_EQ(folder.read("a.dat"), c.content_after);
  }
}

TEST_F(BlockFileInFolder, SlashesFollowTheSystemsSeparatorRule) {
  std::filesystem::create_directory(folder.path() / "sub");
  const std::string name = folder.file("sub/out.dat");
  file_assign(file, name);
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  file_close(file);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "sub" / "out.dat"));

  std::string expected = name;
  // Where the constant is set, the name kept in the record has backslashes; elsewhere it must
  // equal the name as given. The file has to exist in the subfolder either way.
  if (SLASHES_BECOME_BACKSLASHES) std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(std::string(file.name), expected);
}

TEST_F(BlockFileInFolder, CharacterDeviceIsClosedInStateOnly) {
  file_assign(file, GRIDSMOOTH_TEST_CHAR_DEVICE);
  file_open(file, 1);
  ASSERT_EQ(io_status, 0);
  const OsHandle handle = file.handle;
  EXPECT_TRUE(is_char_device(handle));
  {
    SystemCallFaults faults;
    file_close(file);
    // For a character device `file_close` changes the state but makes no system call, so the
    // handle stays usable.
    EXPECT_EQ(faults.calls(SystemCall::close), 0);
  }
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(file.state, FILE_CLOSED);
  EXPECT_EQ(file.handle, handle);
  EXPECT_TRUE(is_char_device(handle));  // still open
  // The test has to close the device itself, since `file_close` left it open. It goes through the
  // native table, which no override can change.
  native_system_calls().close(handle);
}

}  // namespace
}  // namespace gridsmooth::testing

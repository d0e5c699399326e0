// Block files on real files in a temporary folder: the codes the system gives for the faults
// that can really be had, and the contents left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "runtime/os_handle.h"
#include "runtime/platform/path_rules.h"
#include "tests/support/system_call_faults.h"
#include "tests/support/temp_folder.h"

namespace gridsmooth {
namespace {

using test_support::SystemCall;
using test_support::SystemCallFaults;
using test_support::TempFolder;

class BlockFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    io_status = 0;
    last_os_error = 0;
  }
  void TearDown() override {
    io_status = 0;
    if (file.state == FILE_INOUT || file.state == FILE_INPUT || file.state == FILE_OUTPUT) {
      file_close(file);
    }
    io_status = 0;
  }

  std::string pattern(std::size_t size) const {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
  }

  TempFolder folder;
  BlockFile file{};
};

struct RefusedOpen {
  const char* what;
  const char* name;  // inside the temporary folder
  bool create;
  std::uint16_t status;
};

void PrintTo(const RefusedOpen& c, std::ostream* out) { *out << c.what; }

class BlockFileRefusedOpens : public BlockFileOnDisk,
                     public ::testing::WithParamInterface<RefusedOpen> {};

TEST_P(BlockFileRefusedOpens, LeaveTheMappedCodeAndAnOpenStateWithNoHandle) {
  const RefusedOpen& refused = GetParam();
  std::filesystem::create_directory(folder.path() / "folder");
  file_assign(file, folder.file(refused.name));
  if (refused.create) {
    file_create(file, 7);
  } else {
    file_open(file, 7);
  }
  EXPECT_EQ(io_status, refused.status);
  EXPECT_EQ(file.state, FILE_INOUT);
  EXPECT_EQ(file.handle, NO_HANDLE);
  EXPECT_EQ(file.record_size, 7);
  EXPECT_EQ(last_os_error, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MissingAndForbidden, BlockFileRefusedOpens,
    ::testing::Values(RefusedOpen{"missing_file", "missing.dat", false, 2},
                      RefusedOpen{"missing_folder", "no-such-folder/missing.dat", false, 3},
                      RefusedOpen{"create_in_missing_folder", "no-such-folder/new.dat", true, 3},
                      RefusedOpen{"open_a_folder", "folder", false, 5},
                      RefusedOpen{"create_over_a_folder", "folder", true, 5}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(BlockFileOnDisk, ReadsTheWholeFileIntoTheBuffer) {
  const std::string content = pattern(4096);
  folder.write("in.dat", content);
  file_assign(file, folder.file("in.dat"));
  file_open(file, 1);
  ASSERT_EQ(io_status, 0);
  EXPECT_EQ(file.state, FILE_INOUT);
  EXPECT_NE(file.handle, NO_HANDLE);

  std::vector<char> buffer(content.size());
  block_read(file, buffer.data(), static_cast<std::int32_t>(buffer.size()));
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), content);

  const OsHandle handle = file.handle;
  file_close(file);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(file.state, FILE_CLOSED);
  EXPECT_EQ(file.handle, handle);
}

TEST_F(BlockFileOnDisk, ShortFileLeaves100WithItsBytesInTheBuffer) {
  const std::string content = pattern(1000);
  folder.write("short.dat", content);
  file_assign(file, folder.file("short.dat"));
  file_open(file, 1);
  ASSERT_EQ(io_status, 0);
  std::vector<char> buffer(2'097'152, '\x55');
  block_read(file, buffer.data(), 2'097'152);
  EXPECT_EQ(io_status, 100);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 1000), content);
  EXPECT_EQ(buffer[1000], '\x55');
}

TEST_F(BlockFileOnDisk, PartialLastRecordIsNotCounted) {
  folder.write("ten.dat", pattern(10));
  file_assign(file, folder.file("ten.dat"));
  file_open(file, 4);
  ASSERT_EQ(io_status, 0);
  char buffer[12] = {};
  std::int32_t done = -1;
  block_read_counted(file, buffer, 3, done);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(std::string(buffer, 10), pattern(10));
}

TEST_F(BlockFileOnDisk, CreateEmptiesAnExistingFileBeforeAnythingIsWritten) {
  folder.write("big.dat", std::string(5'000'000, 'x'));
  file_assign(file, folder.file("big.dat"));
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  EXPECT_EQ(file.state, FILE_INOUT);
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "big.dat"), 0u);

  block_write(file, "abc", 3);
  EXPECT_EQ(io_status, 0);
  file_close(file);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(folder.read("big.dat"), "abc");
}

TEST_F(BlockFileOnDisk, CreatedFileCanBeReadBecauseItIsOpenForBoth) {
  file_assign(file, folder.file("new.dat"));
  file_create(file, 2);
  ASSERT_EQ(io_status, 0);
  char buffer[2];
  std::int32_t done = -1;
  block_read_counted(file, buffer, 1, done);
  EXPECT_EQ(io_status, 0);  // at the end of the file: no code, nothing counted
  EXPECT_EQ(done, 0);
  block_read(file, buffer, 1);
  EXPECT_EQ(io_status, 100);
}

TEST_F(BlockFileOnDisk, OpenOfAnOpenRecordClosesItFirst) {
  folder.write("a.dat", "first");
  file_assign(file, folder.file("a.dat"));
  file_open(file, 1);
  ASSERT_EQ(io_status, 0);
  SystemCallFaults faults;
  file_open(file, 5);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(faults.calls(SystemCall::close), 1);
  char buffer[5];
  block_read(file, buffer, 1);
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(std::string(buffer, 5), "first");  // reopened: read from the start
}

TEST_F(BlockFileOnDisk, RecordSizeZeroClosesTheOpenFileAndOpensNothing) {
  folder.write("a.dat", "data");
  file_assign(file, folder.file("a.dat"));
  file_open(file, 1);
  ASSERT_EQ(io_status, 0);
  SystemCallFaults faults;
  file_create(file, 0);
  EXPECT_EQ(io_status, 2);
  EXPECT_EQ(file.state, FILE_CLOSED);
  EXPECT_EQ(file.record_size, 1);
  EXPECT_EQ(faults.calls(SystemCall::close), 1);
  EXPECT_EQ(faults.calls(SystemCall::create_file), 0);
  EXPECT_EQ(folder.read("a.dat"), "data");
}

TEST_F(BlockFileOnDisk, SlashesFollowTheSystemsSeparatorRule) {
  std::filesystem::create_directory(folder.path() / "sub");
  const std::string name = folder.file("sub/out.dat");
  file_assign(file, name);
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  file_close(file);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "sub" / "out.dat"));

  std::string expected = name;
  if (SLASHES_BECOME_BACKSLASHES) std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_EQ(std::string(file.name), expected);
}

TEST_F(BlockFileOnDisk, CharacterDeviceIsClosedInStateOnly) {
  file_assign(file, GRIDSMOOTH_TEST_CHAR_DEVICE);
  file_open(file, 1);
  ASSERT_EQ(io_status, 0);
  const OsHandle handle = file.handle;
  EXPECT_TRUE(is_char_device(handle));
  {
    SystemCallFaults faults;
    file_close(file);
    EXPECT_EQ(faults.calls(SystemCall::close), 0);
  }
  EXPECT_EQ(io_status, 0);
  EXPECT_EQ(file.state, FILE_CLOSED);
  EXPECT_EQ(file.handle, handle);
  EXPECT_TRUE(is_char_device(handle));  // still open
  native_system_calls().close(handle);
}

}  // namespace
}  // namespace gridsmooth

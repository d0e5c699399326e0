// Linux only: errno as Windows errors, the lock that stands in for "no sharing", a device that
// fills, permissions as an ordinary user, closes that lose data, and the executable's own name.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "runtime/os_handle.h"
#include "runtime/platform/system_calls_linux.h"
#include "tests/block_file/block_file_in_folder.h"
#include "tests/block_file/held_file_checks.h"
#include "tests/support/pending_status.h"
#include "tests/support/temp_folder.h"

namespace gridsmooth::testing {
namespace {

constexpr int CHILD_CANNOT_DROP_PRIVILEGES = 254;

// Runs `body` in a child process and returns its exit code (the child's `_exit` value).
int exit_code_of_child(const std::function<int()>& body) {
  // The child leaves by _exit, so it runs no exit handlers and never returns into its copy of the
  // test, whose end would also tear down the parent's fixture.
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  // -1 stands for a child that did not exit by itself, such as one ended by a signal; real exit
  // codes are 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool become_ordinary_user() {
  if (geteuid() != 0) return true;
  constexpr uid_t NOBODY = 65534;
  // The order matters: once setuid has given up root, setgroups and setgid would be refused.
  return setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
}

using LinuxFiles = BlockFileInFolder;

TEST(LinuxErrorsFromErrno, GivesTheCodeOfTheSameSituationOnWindows) {
  struct Case {
    int error;
    std::uint32_t windows_error;
  };
  // Several errnos share one code. EAGAIN and EBUSY give 32, which map_os_error then folds into 5,
  // the same status that EACCES leads to. With no path given, ENOENT is plain 2.
  const Case cases[] = {
      {ENOTDIR, 3}, {ELOOP, 3},    {EACCES, 5},   {EPERM, 5},          {EROFS, 5},   {EISDIR, 5},
      {ETXTBSY, 5}, {EAGAIN, 32},  {EBUSY, 32},   {EMFILE, 4},         {ENFILE, 4},  {EBADF, 6},
      {ENOMEM, 8},  {ENOSPC, 112}, {EDQUOT, 112}, {ENAMETOOLONG, 206}, {EINVAL, 87}, {EEXIST, 80},
      {EIO, 31},    {EFBIG, 223},  {EPIPE, 31},   {EINTR, 31},         {ENOENT, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_error_from_errno(c.error, nullptr), c.windows_error) << "errno " << c.error;
  }
}

using LinuxErrorStatuses = NoStatusPending;

TEST_F(LinuxErrorStatuses, EveryErrnoBecomesAStatusAnExitCodeCanCarry) {
  // The loop takes in 0 and numbers that name no error. A status of 0 would read as success, and
  // an exit code keeps only the low 8 bits, so 256 would turn into 0.
  for (int error = 0; error < 512; ++error) {
    last_os_error = windows_error_from_errno(error, "x");
    map_os_error();
    EXPECT_GE(io_status, 1) << "errno " << error;
    EXPECT_LE(io_status, 255) << "errno " << error;
  }
}

TEST(LinuxErrorsFromErrno, MissingEntryIsAFileOrAFolderByWhatIsReallyMissing) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  folder.write("plain", "");
  const auto link = [&](const char* name, const std::string& target) {
    std::filesystem::create_symlink(target, folder.path() / name);
    return folder.file(name);
  };
  struct Case {
    std::string path;
    std::uint32_t windows_error;
  };
  // 2 means that the folder which should hold the entry exists, 3 that it does not. For a link the
  // question is asked of its final target: to-a-link leads to to-missing-folder and on to
  // none/missing, and as `none` is absent the answer is 3. Relative targets count from the link's
  // folder, not from the working folder.
  const Case cases[] = {
      {folder.file("sub/missing"), 2},
      {folder.file("sub/missing/"), 2},
      {folder.file("none/missing"), 3},
      {folder.file("none/deeper/missing"), 3},
      {"missing-in-the-working-folder", 2},
      {"/missing-at-the-root", 2},
      {link("to-missing-file", folder.file("sub/missing")), 2},
      {link("to-missing-folder", folder.file("none/missing")), 3},
      {link("relative-to-missing-folder", "none/missing"), 3},
      {link("relative-to-missing-file", "sub/missing"), 2},
      {link("to-a-link", "to-missing-folder"), 3},
      {folder.file("sub/../relative-to-missing-folder"), 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_error_from_errno(ENOENT, c.path.c_str()), c.windows_error) << c.path;
  }
}

TEST(LinuxErrorsFromErrno, ARemovedWorkingFolderIsAMissingFolder) {
  TempFolder folder;
  const std::filesystem::path gone = folder.path() / "gone";
  std::filesystem::create_directory(gone);
  // Runs in a child, since removing the current folder here would take the working folder from the
  // tests that follow. 99 marks a failed setup, apart from 2 and 3.
  const int error = exit_code_of_child([&] {
    if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) return 99;
    return static_cast<int>(windows_error_from_errno(ENOENT, "out.dat"));
  });
  EXPECT_EQ(error, 3);
}

TEST(LinuxModuleFileName, FillsAsManyBytesAsItIsGiven) {
  const std::string own_path = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::uint32_t length = static_cast<std::uint32_t>(own_path.size());
  // For a path of 10 bytes, size 9 gives 9 bytes and size 10 gives 10, both with no zero byte;
  // size 11 gives 10 and a zero byte at index 10. The '#' filler shows whether the byte after the
  // kept ones was touched.
  for (const std::uint32_t size : {length - 1, length, length + 1}) {
    std::string buffer(length + 2, '#');
    const std::uint32_t result = native_system_calls().module_file_name(buffer.data(), size);
    const std::uint32_t kept = std::min(size, length);
    EXPECT_EQ(result, kept) << "size " << size;
    EXPECT_EQ(buffer.substr(0, kept), own_path.substr(0, kept)) << "size " << size;
    EXPECT_EQ(buffer[kept], size > length ? '\0' : '#') << "size " << size;
  }
}

TEST_F(LinuxFiles, FileHeldByAnotherProcessIsRefusedAndNotEmptied) {
  folder.write("held.dat", "kept");
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    // If the child kept its own copy of this write end open, its read below would never see the
    // end of input.
    close(release[1]);
    BlockFile holder{};
    file_assign(holder, folder.file("held.dat"));
    file_open(holder, 1);
    const char state = io_status == 0 ? 'y' : 'n';
    if (write(ready[1], &state, 1) != 1) _exit(1);
    char ignored;
    while (read(release[0], &ignored, 1) > 0) {
    }
    _exit(0);
  }
  // With the parent's copy closed, a child that ends without answering makes the read below return
  // 0 instead of waiting.
  close(ready[1]);
  close(release[0]);
  char state = 0;
  ASSERT_EQ(read(ready[0], &state, 1), 1);
  ASSERT_EQ(state, 'y');

  expect_held_file_refused(file, folder.file("held.dat"));
  EXPECT_EQ(folder.read("held.dat"), "kept");

  close(release[1]);
  close(ready[0]);
  // The reopen must come after the child has ended, or it could still meet the lock.
  waitpid(child, nullptr, 0);
  expect_file_free_again(file, folder.file("held.dat"));  // the lock went with the process
}

TEST_F(LinuxFiles, ReadOnlyFileIsRefusedToAnOrdinaryUser) {
  using std::filesystem::perms;
  folder.write("read-only.dat", "kept");
  std::filesystem::permissions(folder.path(), perms::all);  // nobody must reach the file
  std::filesystem::permissions(folder.file("read-only.dat"),
                               perms::owner_read | perms::group_read | perms::others_read);
  const std::string name = folder.file("read-only.dat");
  for (const bool create : {false, true}) {
    // Giving up root cannot be undone, so each attempt has its own child, and the status comes
    // back as the child's exit code.
    const int status = exit_code_of_child([&] {
      if (!become_ordinary_user()) return CHILD_CANNOT_DROP_PRIVILEGES;
      BlockFile record{};
      file_assign(record, name);
      if (create) {
        file_create(record, 1);
      } else {
        file_open(record, 1);
      }
      return static_cast<int>(io_status);
    });
    if (status == CHILD_CANNOT_DROP_PRIVILEGES) {
      GTEST_SKIP() << "cannot drop root privileges to user nobody here";
    }
    EXPECT_EQ(status, 5) << (create ? "file_create" : "file_open");
  }
  EXPECT_EQ(folder.read("read-only.dat"), "kept");
}

TEST_F(LinuxFiles, WriteToAFullDeviceLeaves101) {
  file_assign(file, "/dev/full");
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  EXPECT_EQ(file.state, FILE_INOUT);
  std::int32_t done = -1;
  // /dev/full opens normally but fails writes with ENOSPC: that is 112 from the counted form, and
  // 101 once block_write puts its own code in place.
  block_write_counted(file, "data", 4, done);
  EXPECT_EQ(io_status, 112);
  EXPECT_EQ(done, 0);
  clear_pending_status();
  block_write(file, "data", 4);
  EXPECT_EQ(io_status, 101);
}

TEST_F(LinuxFiles, DevicesAreNotLockedAgainstEachOther) {
  BlockFile second{};
  file_assign(file, "/dev/null");
  file_assign(second, "/dev/null");
  file_create(file, 1);
  file_create(second, 1);
  // One check covers both: a status from the first create would stop the second and still be
  // pending.
  EXPECT_EQ(io_status, 0);
  // TearDown releases only `file`, so the second record's handle is closed here.
  native_system_calls().close(second.handle);
}

TEST_F(LinuxFiles, BackslashIsAnOrdinaryByteOfTheName) {
  file_assign(file, folder.file("a\\b.dat"));
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  file_close(file);
  EXPECT_EQ(std::string(file.name), folder.file("a\\b.dat"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "a\\b.dat"));
}

TEST_F(LinuxFiles, FailedCloseOfAWrittenDescriptorIsReported) {
  file_assign(file, folder.file("out.dat"));
  file_create(file, 1);
  ASSERT_EQ(io_status, 0);
  block_write(file, "x", 1);
  ASSERT_EQ(io_status, 0);
  ::close(file.handle);  // behind the layer's back, so its own close fails
  // The descriptor is already gone, so closing it gives EBADF, which becomes 6. It is reported
  // because the record was written and a failed close may mean lost data; in the next test the
  // same failure after an open with no write leaves 0.
  file_close(file);
  EXPECT_EQ(io_status, 6);
  EXPECT_EQ(file.state, FILE_CLOSED);
}

TEST_F(LinuxFiles, FailedCloseOfAnUnwrittenDescriptorLosesNothing) {
  folder.write("in.dat", "abc");
  file_assign(file, folder.file("in.dat"));
  file_open(file, 1);
  ASSERT_EQ(io_status, 0);
  ::close(file.handle);
  file_close(file);
  EXPECT_EQ(io_status, 0);
  EXPECT_TRUE(native_system_calls().close(NO_HANDLE));
}

}  // namespace
}  // namespace gridsmooth::testing

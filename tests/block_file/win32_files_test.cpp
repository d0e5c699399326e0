// win32 only: a file another process holds, and a read-only file, refused with 5.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "tests/block_file/block_file_in_folder.h"
#include "tests/block_file/held_file_checks.h"
#include "tests/support/pending_status.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wine_user.h"

namespace gridsmooth::testing {
namespace {

// The holder executable, built beside this test.
std::string holder_path() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return (std::filesystem::path(path).parent_path() / "block_file_holder.exe").string();
}

// A second process that holds `name` open with no sharing while this object lives.
class FileHolder {
 public:
  explicit FileHolder(const std::string& name) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE child_input = nullptr;
    HANDLE child_output = nullptr;
    CreatePipe(&child_input, &input_, &inheritable, 0);
    CreatePipe(&output_, &child_output, &inheritable, 0);
    // The child should inherit only its own two ends. If it also held the write end of its input,
    // closing input_ here would not end its reading.
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_input;
    startup.hStdOutput = child_output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // Both parts are quoted because either may contain blanks, and the holder refuses a line that
    // does not give it exactly one argument.
    std::string command = std::string("\"").append(holder_path()).append("\" \"");
    command.append(name).append("\"");
    started_ = CreateProcessA(holder_path().c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                              nullptr, nullptr, &startup, &process_) != FALSE;
    // With the parent's copies closed, reading output_ fails once the child has ended, so holds()
    // does not wait for an answer that will not come.
    CloseHandle(child_input);
    CloseHandle(child_output);
  }
  ~FileHolder() {
    // Closing input_ ends the holder's read loop; the wait that follows makes sure the process is
    // gone, and the file free, before the destructor returns.
    CloseHandle(input_);
    CloseHandle(output_);
    if (started_) {
      // A holder that does not end once its input does would keep the file: it is ended.
      if (WaitForSingleObject(process_.hProcess, 30000) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, INFINITE);
      }
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }
  // A copy would close the same handles a second time.
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  // True once the holder reports that it holds the file.
  bool holds() {
    // Blocks until the holder has tried its open and written its byte. The byte is consumed, so
    // only the first call can give true.
    char answer = 0;
    DWORD count = 0;
    return started_ && ReadFile(output_, &answer, 1, &count, nullptr) && count == 1 &&
           answer == 'y';
  }

 private:
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

using Win32Files = BlockFileInFolder;

TEST_F(Win32Files, FileHeldByAnotherProcessIsRefusedAndNotEmptied) {
  folder.write("held.dat", "kept");
  {
    // The holder shares the file with nobody, so this block must end before the content is read
    // and the file is opened again.
    FileHolder holder(folder.file("held.dat"));
    ASSERT_TRUE(holder.holds());
    expect_held_file_refused(file, folder.file("held.dat"));
  }
  EXPECT_EQ(folder.read("held.dat"), "kept");
  expect_file_free_again(file, folder.file("held.dat"));
}

TEST_F(Win32Files, ReadOnlyFileIsRefused) {
  if (testing::wine_runs_as_root()) {
    GTEST_SKIP() << "Wine as root ignores the read-only attribute; the ctest entry "
                    "block_file_read_only_as_ordinary_user runs this test as user nobody";
  }
  folder.write("read-only.dat", "kept");
  ASSERT_TRUE(SetFileAttributesA(folder.file("read-only.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  for (const bool create : {false, true}) {
    // The 5 of the first round would stop the second before it tried anything.
    clear_pending_status();
    file_assign(file, folder.file("read-only.dat"));
    if (create) {
      file_create(file, 1);
    } else {
      file_open(file, 1);
    }
    EXPECT_EQ(io_status, 5) << (create ? "file_create" : "file_open");
    EXPECT_EQ(file.handle, NO_HANDLE);
  }
  EXPECT_EQ(folder.read("read-only.dat"), "kept");
  // Windows does not delete a read-only file, so the attribute is lifted again to let the folder
  // be removed.
  SetFileAttributesA(folder.file("read-only.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace gridsmooth::testing

// The OS level: Windows errors into `io_status`, the separator rule, and what a close does.
#include <gtest/gtest.h>

#include <string>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "runtime/os_handle.h"
#include "runtime/platform/path_rules.h"
#include "tests/support/pending_status.h"
#include "tests/support/system_call_faults.h"

namespace gridsmooth::testing {
namespace {

// The run of errors 19 to 31 moves up by 131, to 150 to 162; its neighbours, and errors whose
// low bits alone fall in the run, keep their low 16 bits; 32 is folded into 5.
using OsHandleMapOsError = NoStatusPending;

TEST_F(OsHandleMapOsError, FoldsWindowsErrorsIntoStatusCodes) {
  struct Case {
    std::uint32_t windows_error;
    std::uint16_t status;
  };
  const Case cases[] = {
      {2, 2},
      {3, 3},
      {5, 5},
      {6, 6},
      {18, 18},
      {19, 150},
      {21, 152},
      {31, 162},
      {32, 5},
      {33, 33},
      {112, 112},
      {206, 206},
      {0x10013, 0x13},
      {0x12345, 0x2345},
      {0xFFFFFFFF, 0xFFFF},
      {0x80000013, 0x13},
  };
  for (const Case& c : cases) {
    io_status = 1;
    last_os_error = c.windows_error;
    map_os_error();
    EXPECT_EQ(io_status, c.status) << "Windows error " << c.windows_error;
    EXPECT_EQ(last_os_error, 0u);
  }
}

TEST(OsHandleToBackslashes, ChangesSlashesOnlyWhereTheSystemWantsBackslashes) {
  char name[] = "a/b\\c//d";
  char* const start = name;
  to_backslashes(name);
  EXPECT_EQ(std::string(start),
            SLASHES_BECOME_BACKSLASHES ? std::string("a\\b\\c\\\\d") : std::string("a/b\\c//d"));
}

using OsHandleClose = NoStatusPending;

TEST_F(OsHandleClose, SkipsCharacterDevicesAndReportsOnlyWhatTheTableReports) {
  SystemCallFaults faults;
  faults.fake_file_type(OS_FILE_TYPE_CHAR);
  faults.fail(SystemCall::close, 1, 31);
  close_handle(12345);
  EXPECT_EQ(faults.calls(SystemCall::close), 0);
  EXPECT_EQ(io_status, 0);

  faults.fake_file_type(OS_FILE_TYPE_DISK);
  close_handle(12345);
  EXPECT_EQ(faults.calls(SystemCall::close), 1);
  EXPECT_EQ(io_status, 162);
}

using OsHandleRead = NoStatusPending;

TEST_F(OsHandleRead, ReturnsTheCountTheSystemReported) {
  SystemCallFaults faults;
  faults.fail(SystemCall::read_file, 1, 23);
  char buffer[4];
  EXPECT_EQ(read_handle(NO_HANDLE, buffer, 4), 0u);
  EXPECT_EQ(io_status, 154);
}

}  // namespace
}  // namespace gridsmooth::testing

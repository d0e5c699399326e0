// Linux only: standard descriptors that are closed when the process starts are filled before
// anything else runs, so that no file the tool opens lands on them and no output vanishes.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "runtime/os_handle.h"
#include "runtime/platform/process_linux.h"
#include "tests/support/pending_status.h"

namespace gridsmooth::testing {
namespace {

using ::testing::ExitedWithCode;

// Which of 0, 1 and 2 are closed before `secure_standard_descriptors`; whether the report
// stream must then be invalid.
struct ClosedAtStart {
  const char* what;
  bool closed[3];
  bool output_invalid;
};

void PrintTo(const ClosedAtStart& c, std::ostream* out) { *out << c.what; }

class LinuxStandardDescriptors : public NoStatusPending,
                                 public ::testing::WithParamInterface<ClosedAtStart> {};

// A filler must take no data, neither written through it nor through its name opened again.
bool refuses_output(int descriptor) {
  if (write(descriptor, "x", 1) >= 0) return false;
  BlockFile record{};
  file_assign(record, "/proc/self/fd/" + std::to_string(descriptor));
  file_create(record, 1);
  const bool refused = io_status == 5;
  clear_pending_status();
  return refused;
}

// Closes what `start` names, secures the descriptors and checks them: 0 when all is as it
// should be, else a code that says which check failed.
int code_after_securing(const ClosedAtStart& start) {
  for (int descriptor = 0; descriptor < 3; ++descriptor) {
    if (start.closed[descriptor]) close(descriptor);
  }
  secure_standard_descriptors();
  for (int descriptor = 0; descriptor < 3; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) == -1) return 20 + descriptor;
    if (start.closed[descriptor] && !refuses_output(descriptor)) return 30 + descriptor;
  }
  const OsHandle output = system_calls.standard_output();
  if (start.output_invalid != (output == INVALID_OS_HANDLE)) return 40;
  clear_pending_status();
  const std::uint32_t written = write_handle(output, "", 0);
  if (start.output_invalid && (written != 0 || io_status == 0)) return 50;
  return 0;
}

TEST_P(LinuxStandardDescriptors, FillsClosedOnesWithWhatTakesNoOutputAndInvalidatesAClosedOne) {
  EXPECT_EXIT(_exit(code_after_securing(GetParam())), ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Closed, LinuxStandardDescriptors,
                         ::testing::Values(ClosedAtStart{"none", {false, false, false}, false},
                                           ClosedAtStart{"input", {true, false, false}, false},
                                           ClosedAtStart{"output", {false, true, false}, true},
                                           ClosedAtStart{"error", {false, false, true}, false},
                                           ClosedAtStart{"all", {true, true, true}, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace gridsmooth::testing

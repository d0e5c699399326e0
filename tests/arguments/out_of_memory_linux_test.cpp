// Running out of memory while the arguments are split or copied ends the run with run-time
// error 8, never with an abort. Each case runs in a child process whose address space is
// limited to what it maps already and a little more, so that a large argument no longer fits.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "given_process.h"
#include "runtime/arguments.h"
#include "runtime/report_output.h"
#include "runtime/startup.h"
#include "tests/support/memory_limits.h"

namespace gridsmooth::testing {
namespace {

using ::testing::ExitedWithCode;

constexpr std::size_t LARGE_ARGUMENT = 32u << 20;
constexpr std::size_t HEADROOM = 8u << 20;

void leave_little_memory() {
  std::size_t mapped_pages = 0;
  std::ifstream("/proc/self/statm") >> mapped_pages;
  const rlim_t limit = mapped_pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + HEADROOM;
  const rlimit address_space{limit, limit};
  setrlimit(RLIMIT_AS, &address_space);
}

OsHandle no_standard_output() { return INVALID_OS_HANDLE; }

TEST(ArgumentsOutOfMemory, SplittingEndsTheStartUpWithError8) {
  if (const char* reason = why_memory_limits_fail()) GTEST_SKIP() << reason;
  GivenProcess process("tool " + std::string(LARGE_ARGUMENT, 'x'), "tool");
  EXPECT_EXIT(
      {
        system_calls.standard_output = no_standard_output;
        leave_little_memory();
        runtime_startup();
        _exit(0);
      },
      ExitedWithCode(8), "");
}

TEST(ArgumentsOutOfMemory, ACopyThatDoesNotFitEndsWithError8) {
  if (const char* reason = why_memory_limits_fail()) GTEST_SKIP() << reason;
  GivenProcess process("tool " + std::string(LARGE_ARGUMENT, 'x'), "tool");
  EXPECT_EXIT(
      {
        bind_report_output(INVALID_OS_HANDLE);
        split_command_line();
        leave_little_memory();
        _exit(command_argument(1).size() == LARGE_ARGUMENT ? 0 : 1);
      },
      ExitedWithCode(8), "");
}

}  // namespace
}  // namespace gridsmooth::testing

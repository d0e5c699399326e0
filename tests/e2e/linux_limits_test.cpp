// The tool under limits a user can set: little memory, a huge number of arguments. Each run
// goes through `sh -c`, so that `ulimit` applies to the tool alone, and keeps the tool's
// standard error in a file of the test folder: nothing may ever reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tool_folder.h"
#include "tests/support/memory_limits.h"

namespace gridsmooth::testing {
namespace {

struct LimitedRun {
  ProgramRun run;
  std::string standard_error;
};

class LimitsRun : public ToolFolder {
 protected:
  // `limits`: options of `ulimit`, such as "-v 12000"; empty for none.
  LimitedRun smooth_under(const std::string& limits, const std::vector<std::string>& arguments) {
    const std::string set_limits = limits.empty() ? "" : "ulimit " + limits + " && ";
    std::vector<std::string> shell_arguments = {
        "-c", set_limits + "exec \"$0\" \"$@\" 2>'" + path("stderr.txt") + "'", GRIDSMOOTH_EXE};
    shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
    LimitedRun limited{run_program("/bin/sh", shell_arguments), ""};
    limited.standard_error = read("stderr.txt");
    return limited;
  }

  void expect_smoothed_silently(const LimitedRun& limited, const std::string& input) {
    EXPECT_EQ(limited.run.exit_code, 0u);
    EXPECT_EQ(limited.run.output, "");
    EXPECT_EQ(limited.standard_error, "");
    EXPECT_TRUE(read("out.dat") == smoothed_bytes(input));
  }

  // A missing input under `limits`: error 2 raised in the main body, reported on standard
  // output alone.
  void expect_missing_input_reported(const std::string& limits) {
    const LimitedRun failure = smooth_under(limits, {path("missing.dat"), path("out.dat")});
    EXPECT_EQ(failure.run.exit_code, 2u);
    expect_main_body_report(failure.run.output, 2);
    EXPECT_EQ(failure.standard_error, "");
  }
};

TEST_F(LimitsRun, NothingReachesStandardError) {
  const std::string input = random_grid_bytes(21);
  write("in.dat", input);
  expect_smoothed_silently(smooth_under("", {path("in.dat"), path("out.dat")}), input);
  expect_missing_input_reported("");
}

TEST_F(LimitsRun, ExtraArgumentsCostMemoryInProportion) {
  if (const char* reason = why_memory_limits_fail()) GTEST_SKIP() << reason;
  const std::string input = random_grid_bytes(22);
  write("in.dat", input);
  std::vector<std::string> arguments = {path("in.dat"), path("out.dat")};
  arguments.insert(arguments.end(), 100000, "x");
  expect_smoothed_silently(smooth_under("-v 262144", arguments), input);
}

// 12000 KiB of address space or 10000 KiB of data leave no room for the tool's own 8 MiB stack.
TEST_F(LimitsRun, WithoutRoomForItsOwnStackTheToolRunsOnTheProcessStack) {
  if (const char* reason = why_memory_limits_fail()) GTEST_SKIP() << reason;
  const std::string input = random_grid_bytes(23);
  write("in.dat", input);
  for (const std::string limits : {"-v 12000", "-d 10000"}) {
    SCOPED_TRACE(limits);
    expect_smoothed_silently(smooth_under(limits, {path("in.dat"), path("out.dat")}), input);

    // The back trace still reaches the main body's record on that stack.
    expect_missing_input_reported(limits);
  }
}

TEST_F(LimitsRun, RunningOutOfMemoryAtStartEndsWithError8) {
  if (const char* reason = why_memory_limits_fail()) GTEST_SKIP() << reason;
  // Every double quote takes five bytes of the one command line built from argv: 1.4 MB of
  // arguments need 7 MB more than 12000 KiB leave.
  const std::vector<std::string> arguments(12, std::string(120000, '"'));
  const LimitedRun limited = smooth_under("-v 12000", arguments);
  EXPECT_EQ(limited.run.exit_code, 8u);
  // Raised in start-up: the trace runs through the main body into the entry.
  expect_report(limited.run.output, 8, 2);
  EXPECT_EQ(limited.standard_error, "");
}

}  // namespace
}  // namespace gridsmooth::testing

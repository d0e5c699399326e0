// What only a Linux process meets: argv as the shell leaves it, standard output that is closed,
// a pipe nobody reads or a full device, file permissions for an ordinary user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/tool_folder.h"

namespace gridsmooth::testing {
namespace {

namespace fs = std::filesystem;

using LinuxRun = ToolFolder;

TEST_F(LinuxRun, ArgumentsReachTheFileSystemUnchanged) {
  const std::string input = random_grid_bytes(11);
  for (const std::string name : {"my file.dat", "it's", "say \"hi\"", "back\\slash", "tab\there"}) {
    write(name, input);
    const ProgramRun run = smooth({path(name), path(name + ".out")});
    EXPECT_EQ(run.exit_code, 0u) << name;
    EXPECT_TRUE(read(name + ".out") == smoothed_bytes(input)) << name;
  }
}

TEST_F(LinuxRun, AFullDeviceAsOutputEndsWithError101) {
  write("in.dat", random_grid_bytes(12));
  const ProgramRun run = smooth({path("in.dat"), "/dev/full"});
  EXPECT_EQ(run.exit_code, 101u);
  expect_main_body_report(run.output, 101);
}

TEST_F(LinuxRun, TheExitCodeTellsTheErrorWhateverStandardOutputIs) {
  for (StandardOutput output : {StandardOutput::closed, StandardOutput::pipe_without_reader,
                                StandardOutput::full_device, StandardOutput::null_device}) {
    EXPECT_EQ(smooth({path("missing.dat"), path("out.dat")}, output).exit_code, 2u);
  }
}

TEST_F(LinuxRun, AClosedStandardOutputNeverReceivesAFile) {
  // With descriptor 1 closed, the input would be opened as descriptor 1 and the report written
  // into it.
  const std::string input = std::string(1000, '\5');
  write("short.dat", input);
  const ProgramRun run = smooth({path("short.dat"), path("out.dat")}, StandardOutput::closed);
  EXPECT_EQ(run.exit_code, 100u);
  EXPECT_EQ(read("short.dat"), input);

  const std::string grid = random_grid_bytes(13);
  write("in.dat", grid);
  EXPECT_EQ(smooth({path("in.dat"), path("out.dat")}, StandardOutput::closed).exit_code, 0u);
  EXPECT_TRUE(read("out.dat") == smoothed_bytes(grid));
}

TEST_F(LinuxRun, AReadOnlyInputIsRefusedWith5) {
  write("in.dat", random_grid_bytes(14));
  fs::permissions(path("in.dat"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ProgramRun run{};
  if (geteuid() != 0) {
    run = smooth({path("in.dat"), path("out.dat")});
  } else {
    // Root opens read-only files; an ordinary user is what this is about.
    const char* setpriv = "/usr/bin/setpriv";
    if (access(setpriv, X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
    // The build folder may be private; a copy of the tool in the test folder is not.
    fs::copy_file(GRIDSMOOTH_EXE, path("gridsmooth"));
    fs::permissions(folder_.path(), fs::perms::all);
    run = run_program(setpriv, {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                path("gridsmooth"), path("in.dat"), path("out.dat")});
  }
  EXPECT_EQ(run.exit_code, 5u);
  expect_main_body_report(run.output, 5);
  EXPECT_FALSE(exists("out.dat"));
}

}  // namespace
}  // namespace gridsmooth::testing

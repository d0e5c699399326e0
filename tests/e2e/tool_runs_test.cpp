// The tool end to end: real executable, real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "grid/grid.h"
#include "tests/e2e/tool_folder.h"

namespace gridsmooth::testing {
namespace {

namespace fs = std::filesystem;

using SmoothRun = ToolFolder;

// The second seed runs over the files the first one left, so a run that exited with 0 but did not
// rewrite out.dat would be caught by the comparison.
TEST_F(SmoothRun, WritesTheSmoothedGridSilently) {
  for (std::uint32_t seed : {1u, 2u}) {
    const std::string input = random_grid_bytes(seed);
    write("in.dat", input);
    const ProgramRun run = smooth({path("in.dat"), path("out.dat")});
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.output, "");
    // A failing EXPECT_EQ would print both binary grids; this form prints only the seed, which is
    // enough to repeat the run.
    EXPECT_TRUE(read("out.dat") == smoothed_bytes(input)) << "seed " << seed;
  }
}

TEST_F(SmoothRun, MissingArgumentsDoNothing) {
  write("in.dat", random_grid_bytes(3));
  // No argument, one argument, an empty first and an empty second. The lone path names a file that
  // does not exist, yet the run must end with 0 and not with the error 2 of a missing input.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {path("missing.dat")},
      {"", path("out.dat")},
      {path("in.dat"), ""},
  };
  for (const auto& arguments : cases) {
    const ProgramRun run = smooth(arguments);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"in.dat"});
  }
}

TEST_F(SmoothRun, IgnoresArgumentsAfterTheSecond) {
  const std::string input = random_grid_bytes(4);
  write("in.dat", input);
  const ProgramRun run = smooth({path("in.dat"), path("out.dat"), path("third.dat"), "x"});
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_TRUE(read("out.dat") == smoothed_bytes(input));
  EXPECT_FALSE(exists("third.dat"));
}

TEST_F(SmoothRun, UsesOnlyTheFirstGridOfALongerInput) {
  const std::string grid = random_grid_bytes(5);
  write("in.dat", grid + std::string(1000, '\x7f'));
  ASSERT_EQ(smooth({path("in.dat"), path("out.dat")}).exit_code, 0u);
  EXPECT_TRUE(read("out.dat") == smoothed_bytes(grid));
}

TEST_F(SmoothRun, ReplacesALargerOutputWhole) {
  write("in.dat", random_grid_bytes(6));
  // An output opened without being cut would keep the tail of this old file. The test depends on
  // the old file being larger than GRID_BYTES.
  write("out.dat", std::string(5'000'000, 'x'));
  ASSERT_EQ(smooth({path("in.dat"), path("out.dat")}).exit_code, 0u);
  EXPECT_EQ(fs::file_size(path("out.dat")), std::uintmax_t{GRID_BYTES});
}

// Works only when the whole grid is read before the output is created: cutting the file first
// would leave nothing to read, and the run would end with error 100.
TEST_F(SmoothRun, SmoothsAFileInPlaceWhenBothPathsAreTheSame) {
  const std::string input = random_grid_bytes(7);
  write("grid.dat", input);
  ASSERT_EQ(smooth({path("grid.dat"), path("grid.dat")}).exit_code, 0u);
  EXPECT_TRUE(read("grid.dat") == smoothed_bytes(input));
}

using FailingRun = ToolFolder;

TEST_F(FailingRun, MissingInputEndsWithError2AndCreatesNothing) {
  const ProgramRun run = smooth({path("missing.dat"), path("out.dat")});
  EXPECT_EQ(run.exit_code, 2u);
  expect_main_body_report(run.output, 2);
  EXPECT_TRUE(folder_entries().empty());
}

TEST_F(FailingRun, OutputInAMissingFolderEndsWithError3) {
  write("in.dat", random_grid_bytes(8));
  const ProgramRun run = smooth({path("in.dat"), path("no-such-folder/out.dat")});
  EXPECT_EQ(run.exit_code, 3u);
  expect_main_body_report(run.output, 3);
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"in.dat"});
}

TEST_F(FailingRun, ShortInputEndsWithError100AndLeavesTheOutputAlone) {
  for (std::size_t size : {std::size_t{GRID_BYTES - 1}, std::size_t{0}}) {
    write("in.dat", std::string(size, '\1'));
    write("out.dat", "keep me");
    const ProgramRun run = smooth({path("in.dat"), path("out.dat")});
    EXPECT_EQ(run.exit_code, 100u) << "input of " << size << " bytes";
    expect_main_body_report(run.output, 100);
    // The old content survives only if the short read is noticed before the output is created,
    // since creating it would empty the file.
    EXPECT_EQ(read("out.dat"), "keep me");
  }
}

TEST_F(FailingRun, OverlongNamesAreRefusedWith206) {
  write("in.dat", random_grid_bytes(9));
  // One name of 300 characters, beyond the 255 that common file systems allow; it is tried as
  // input and as output.
  const std::string overlong = path(std::string(300, 'n'));
  for (const auto& arguments : {std::vector<std::string>{overlong, path("out.dat")},
                                std::vector<std::string>{path("in.dat"), overlong}}) {
    const ProgramRun run = smooth(arguments);
    EXPECT_EQ(run.exit_code, 206u);
    expect_main_body_report(run.output, 206);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"in.dat"});
  }
}

TEST_F(FailingRun, EachCheckReportsASiteOfItsOwn) {
  write("short.dat", "too short");
  write("in.dat", random_grid_bytes(10));
  const std::string open_site =
      expect_main_body_report(smooth({path("missing.dat"), path("out.dat")}).output, 2);
  const std::string read_site =
      expect_main_body_report(smooth({path("short.dat"), path("out.dat")}).output, 100);
  const std::string create_site =
      expect_main_body_report(smooth({path("in.dat"), path("none/out.dat")}).output, 3);
  const std::string name_site =
      expect_main_body_report(smooth({path("in.dat"), path(std::string(300, 'n'))}).output, 206);
  // A set drops duplicates, so size 3 means that the open, read and create failures report three
  // different sites.
  EXPECT_EQ((std::set<std::string>{open_site, read_site, create_site}).size(), 3u);
  // The overlong output name is reported from the same site as the missing output folder; only the
  // error number differs, 206 against 3.
  EXPECT_EQ(name_site, create_site);
}

// Would fail if the report held anything that varies between runs, such as an address that moves
// with the load position.
TEST_F(FailingRun, TheSameFailureGivesTheSameReportEveryRun) {
  const ProgramRun first = smooth({path("missing.dat"), path("out.dat")});
  const ProgramRun second = smooth({path("missing.dat"), path("out.dat")});
  EXPECT_EQ(first.output, second.output);
}

}  // namespace
}  // namespace gridsmooth::testing

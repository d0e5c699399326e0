// The Windows executable handed exact command lines, as a Windows parent process would.
#include <gtest/gtest.h>

#include <filesystem>

#include "grid/grid.h"
#include "tests/e2e/tool_folder.h"
#include "tests/support/wine_user.h"

namespace gridsmooth::testing {
namespace {

namespace fs = std::filesystem;

class CommandLineRun : public ToolFolder {
 protected:
  // `line` with {dir} standing for the test folder.
  ProgramRun run_line(std::string line) {
    for (std::size_t at; (at = line.find("{dir}")) != std::string::npos;) {
      line.replace(at, 5, folder_.path().string());
    }
    return run_command_line(GRIDSMOOTH_EXE, line);
  }
};

TEST_F(CommandLineRun, QuotingRulesPickTheFiles) {
  struct Case {
    std::string input_name;
    std::string line;
    std::string output_name;
  };
  const std::vector<Case> cases = {
      {"in.dat", "tool {dir}\\in.dat {dir}\\out.dat", "out.dat"},
      {"my in.dat", "tool \"{dir}\\my in.dat\" \"{dir}\\my out.dat\"", "my out.dat"},
      {"in.dat", "\"C:\\elsewhere\\tool.exe\"x {dir}\\in.dat {dir}\\out.dat", "out.dat"},
      {"it's.dat", "tool \"{dir}\\it's.dat\" {dir}\\out.dat", "out.dat"},
      {"dont.dat", "tool {dir}\\don't.dat' {dir}\\out.dat", "out.dat"},
      {"say hi.dat", "tool '{dir}\\say hi.dat' {dir}\\out.dat", "out.dat"},
      {"ab.dat", "tool \"{dir}\\a\"\"b.dat\"\t{dir}\\out.dat ", "out.dat"},
      {"in.dat", "tool  {dir}/in.dat  {dir}/out.dat", "out.dat"},
  };
  const std::string input = random_grid_bytes(21);
  const std::string expected = smoothed_bytes(input);
  for (const Case& c : cases) {
    write(c.input_name, input);
    const ProgramRun run = run_line(c.line);
    EXPECT_EQ(run.exit_code, 0u) << c.line;
    EXPECT_EQ(run.output, "") << c.line;
    EXPECT_TRUE(exists(c.output_name) && read(c.output_name) == expected) << c.line;
    fs::remove(path(c.input_name));
    fs::remove(path(c.output_name));
  }
}

TEST_F(CommandLineRun, LinesWithoutTwoArgumentsDoNothing) {
  write("in.dat", random_grid_bytes(22));
  for (const char* line :
       {"", " \t ", "tool", "tool \"\" {dir}\\out.dat", "tool \"{dir}\\in.dat {dir}\\out.dat"}) {
    const ProgramRun run = run_line(line);
    EXPECT_EQ(run.exit_code, 0u) << line;
    EXPECT_EQ(run.output, "") << line;
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"in.dat"}) << line;
  }
}

TEST_F(CommandLineRun, AReadOnlyInputIsRefusedWith5) {
  if (testing::wine_runs_as_root()) {
    GTEST_SKIP() << "Wine as root ignores write protection; the ctest entry "
                    "block_file_read_only_as_ordinary_user covers it as user nobody";
  }
  write("in.dat", random_grid_bytes(23));
  fs::permissions(path("in.dat"), fs::perms::owner_write, fs::perm_options::remove);
  const ProgramRun run = run_line("tool {dir}\\in.dat {dir}\\out.dat");
  EXPECT_EQ(run.exit_code, 5u);
  expect_main_body_report(run.output, 5);
  EXPECT_FALSE(exists("out.dat"));
}

TEST(StatusExit, ANumberAbove255IsTheExitCodeUnchanged) {
  const ProgramRun run = run_command_line(STATUS_EXIT_EXE, "status_exit 1921");
  EXPECT_EQ(run.exit_code, 1921u);
  expect_main_body_report(run.output, 1921);
}

}  // namespace
}  // namespace gridsmooth::testing

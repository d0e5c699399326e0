// The Windows executable handed exact command lines, as a Windows parent process would.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/io_status.h"
#include "tests/e2e/tool_folder.h"
#include "tests/support/wine_user.h"

namespace gridsmooth::testing {
namespace {

namespace fs = std::filesystem;

class CommandLineRun : public ToolFolder {
 protected:
  // `line` with the test folder for each {dir}.
  std::string in_folder(std::string line) const {
    // Each search starts again from the front, so the folder's own path must not contain {dir}. 5
    // is the length of the mark.
    for (std::size_t at; (at = line.find("{dir}")) != std::string::npos;) {
      line.replace(at, 5, folder_.path().string());
    }
    return line;
  }

  ProgramRun run_line(const std::string& line) {
    // The executable is named apart from the line, so the line's first word only fills the place
    // of the program name and need not name a real file.
    return run_command_line(GRIDSMOOTH_EXE, in_folder(line));
  }
};

TEST_F(CommandLineRun, QuotingRulesPickTheFiles) {
  struct Case {
    std::string input_name;
    std::string line;
    std::string output_name;
  };
  // Both kinds of quote group blanks and are dropped from the name: don't.dat' becomes dont.dat,
  // as the first quote opens and the second closes. Inside double quotes an apostrophe is an
  // ordinary character, so it's.dat keeps its own. A closing quote does not end the argument:
  // "a""b.dat" joins to ab.dat, and the x after the quoted program name belongs to that name. A
  // tab separates as a blank does.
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
    // Removed so that no later case can pass on a file left by this one.
    fs::remove(path(c.input_name));
    fs::remove(path(c.output_name));
  }
}

TEST_F(CommandLineRun, LinesWithoutTwoArgumentsDoNothing) {
  write("in.dat", random_grid_bytes(22));
  // The unclosed quote in the last line takes both paths in as one argument; the line before it
  // has an empty first argument.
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
  // The refusal comes before an output is created.
  EXPECT_FALSE(exists("out.dat"));
}

// The longest line Windows hands a process (32,767 characters with its zero byte) is split and
// its arguments copied without running out of memory, however it is cut into arguments.
TEST_F(CommandLineRun, TheLongestLinesAreSplitWhole) {
  constexpr std::size_t LONGEST_LINE = 32766;
  // `start`, then `token` after a blank as often as it fits in the longest line.
  const auto filled = [](std::string start, const std::string& token) {
    while (start.size() + 1 + token.size() <= LONGEST_LINE) start += " " + token;
    return start;
  };
  // The folder goes in before the filling, because {dir} and the real path can differ in length
  // and the limit is on the final line.
  const std::string files = in_folder("tool {dir}\\in.dat {dir}\\out.dat");
  // 32766 / 2 - 4 is 16379, so the line with two long names has 5 + 16379 + 1 + 16380 = 32765
  // characters, one below the limit.
  const std::string long_name(LONGEST_LINE / 2 - 4, 'n');
  struct Case {
    std::string label;
    std::string line;
    std::uint32_t exit_code;
  };
  const std::vector<Case> cases = {
      {"one-byte arguments", filled(files, "x"), 0},
      {"empty arguments", filled(files, "\"\""), 0},
      {"two long names", "tool " + long_name + " " + long_name + "x", STATUS_NAME_TOO_LONG},
  };
  const std::string input = random_grid_bytes(24);
  write("in.dat", input);
  for (const Case& c : cases) {
    const ProgramRun run = run_line(c.line);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.label;
    if (c.exit_code == 0) {
      EXPECT_EQ(run.output, "") << c.label;
      EXPECT_TRUE(exists("out.dat") && read("out.dat") == smoothed_bytes(input)) << c.label;
    } else {
      expect_main_body_report(run.output, c.exit_code);
    }
    fs::remove(path("out.dat"));
  }
}

TEST(StatusExit, ANumberAbove255IsTheExitCodeUnchanged) {
  // Cut to 8 bits, as an exit code is on Linux, 1921 would arrive as 129; Windows passes the whole
  // number.
  const ProgramRun run = run_command_line(STATUS_EXIT_EXE, "status_exit 1921");
  EXPECT_EQ(run.exit_code, 1921u);
  expect_main_body_report(run.output, 1921);
}

}  // namespace
}  // namespace gridsmooth::testing

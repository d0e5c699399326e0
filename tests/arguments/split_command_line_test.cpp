/*
 * These tests run `split_command_line` on given lines and check what it leaves in `argument_count`
 * and `argument_table` and what `command_argument` returns. `expect_split` does the comparison for
 * the table of rules and for the growth test, while the remaining tests cover the length limit of
 * the module name and a null command line. Each `GivenProcess` must be alive when the split runs,
 * since it supplies both inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "given_process.h"
#include "runtime/arguments.h"
#include "runtime/io_status.h"
#include "tests/support/pending_status.h"

namespace gridsmooth::testing {
namespace {

const std::string MODULE_NAME = "C:\\Tools\\tool.exe";

struct SplitCase {
  std::string label;
  std::string command_line;
  // The count includes the program token, so it is one more than the size of `arguments`, except
  // for a line without tokens, where both are 0.
  std::int32_t count;
  std::vector<std::string> arguments;  // from argument 1 on
};

// Arguments 1 to argument_count - 1, as the flow reads them.
std::vector<std::string> arguments_from_one() {
  std::vector<std::string> arguments;
  for (std::int32_t n = 1; n < argument_count; ++n) arguments.emplace_back(command_argument(n));
  return arguments;
}

void expect_split(const SplitCase& given) {
  SCOPED_TRACE(given.label);
  GivenProcess process(given.command_line, MODULE_NAME);
  split_command_line();
  // Stopping at a wrong count keeps the table check below from indexing with it.
  ASSERT_EQ(argument_count, given.count);
  EXPECT_EQ(arguments_from_one(), given.arguments);
  // Argument 0 is the module name and not the first token of the line. When the line holds no
  // token, it reads as empty.
  EXPECT_EQ(command_argument(0), given.count >= 1 ? MODULE_NAME : "");
  // Numbers outside the range, on either side, give an empty argument.
  EXPECT_EQ(command_argument(-1), "");
  EXPECT_EQ(command_argument(argument_count), "");
  // With a count of 0 the first entry still holds the module name although `command_argument(0)`
  // hides it, so the closing null cannot be expected at index 0. For every other count the null
  // follows the last argument.
  if (given.count == 0) {
    EXPECT_STREQ(argument_table[0], MODULE_NAME.c_str());
  } else {
    EXPECT_EQ(argument_table[argument_count], nullptr);
  }
}

TEST(SplitCommandLine, FollowsTheSeparatorAndQuotingRules) {
  const std::string long_argument(100000, 'x');
  // Bytes 0x01 to 0x20 separate tokens outside quotes; 0x7F and above are ordinary. A quote
  // switches a run on or off without ending the token: in ab"c d"e the space falls inside the run,
  // so the token is "abc de". An empty run still makes a token if it stands alone, which is why ''
  // counts as an argument.
  const std::vector<SplitCase> cases = {
      {"quoted path with a space",
       R"(tool "C:\Data Files\in.dat" out.dat)",
       3,
       {R"(C:\Data Files\in.dat)", "out.dat"}},
      {"empty first argument", R"(tool "" out.dat)", 3, {"", "out.dat"}},
      {"two spaces before each argument", "tool  in.dat  out.dat", 3, {"in.dat", "out.dat"}},
      {"trailing space", "tool in.dat out.dat ", 3, {"in.dat", "out.dat"}},
      {"program token only", "tool", 1, {}},
      {"empty line", "", 0, {}},
      {"separators only", " \t\r\n\x01\x1f ", 0, {}},
      {"quoted program path", R"("C:\My Tools\tool.exe" in.dat out.dat)", 3, {"in.dat", "out.dat"}},
      {"text after the quoted program path", R"("C:\tool.exe"x in.dat)", 2, {"in.dat"}},
      {"run inside a word", R"(tool ab"c d"e)", 2, {"abc de"}},
      {"double-quoted run never closed", R"(tool "abc def)", 2, {"abc def"}},
      {"each kind of quote inside the other",
       R"(tool "it's" 'say "hi"')",
       3,
       {"it's", R"(say "hi")"}},
      {"apostrophe in a word opens a run", "tool don't stop", 2, {"dont stop"}},
      {"doubled quote is no escape", R"(tool "a""b")", 2, {"ab"}},
      {"empty runs of both kinds", R"(tool '' "")", 3, {"", ""}},
      {"backslash is ordinary", R"(tool \"a b\")", 2, {R"(\a b\)"}},
      {"tabs separate", "tool\tin.dat\tout.dat", 3, {"in.dat", "out.dat"}},
      {"every control byte separates", "tool\x01in\x1fout\x02\x7f", 4, {"in", "out", "\x7f"}},
      {"bytes from 0x80 are ordinary",
       "tool \xa0x\xa0 caf\xe9 \xff",
       4,
       {"\xa0x\xa0", "caf\xe9", "\xff"}},
      {"single-quoted run never closed keeps separators", "tool 'a b\tc\r\n", 2, {"a b\tc\r\n"}},
      {"program token never closed takes the line", R"("tool a b)", 1, {}},
      {"empty argument between others keeps their numbers", "tool a '' b", 4, {"a", "", "b"}},
      {"empty runs leave the state as it was", R"(tool ''''a""""b)", 2, {"ab"}},
      {"runs of both kinds in one token", R"(tool a"'"b'"'c)", 2, {R"(a'b"c)"}},
      {"no length limit for an argument", "tool " + long_argument + " z", 3, {long_argument, "z"}},
  };
  // A fatal failure ends one call of `expect_split`, so the later cases still run.
  for (const SplitCase& given : cases) expect_split(given);
}

// The table grows in steps of 8 entries: counts on both sides of every step up to 24.
TEST(SplitCommandLine, TableGrowsAcrossItsStepsAndEndsWithNull) {
  // The closing null needs an entry too: 7 arguments fill 8 entries and 8 need a ninth. The same
  // happens at 15 and 16 and at 23 and 24, all within this range.
  for (std::int32_t count = 1; count <= 26; ++count) {
    SplitCase given{"argument_count " + std::to_string(count), "tool", count, {}};
    for (std::int32_t n = 1; n < count; ++n) {
      // A count of 3 gives the line "tool a1 a2"; the numbers show which argument was lost or
      // moved if growth goes wrong.
      given.arguments.push_back(std::string("a").append(std::to_string(n)));
      given.command_line += " " + given.arguments.back();
    }
    expect_split(given);
  }
}

std::string module_name_of_length(std::size_t length) {
  std::string name;
  // The changing letters reveal a name that starts at the wrong place, which a run of one letter
  // would hide.
  for (std::size_t n = 0; n < length; ++n) name += static_cast<char>('a' + n % 26);
  return name;
}

// Whatever the module-name call delivers, up to 255 bytes of it, is argument 0; the
// arguments after it do not depend on it.
TEST(SplitCommandLine, ArgumentZeroIsTheModuleNameCutTo255Bytes) {
  struct Case {
    std::size_t delivered;
    std::size_t kept;
  };
  // 255 is the longest name kept whole and 256 the first one cut. An empty name leaves argument 0
  // empty, yet the count stays 2 because the line decides it.
  for (const Case& c :
       {Case{254, 254}, Case{255, 255}, Case{256, 255}, Case{300, 255}, Case{0, 0}}) {
    SCOPED_TRACE("module name of " + std::to_string(c.delivered) + " bytes");
    const std::string module_name = module_name_of_length(c.delivered);
    GivenProcess process("tool in.dat", module_name);
    split_command_line();
    ASSERT_EQ(argument_count, 2);
    EXPECT_EQ(command_argument(0), module_name.substr(0, c.kept));
    EXPECT_EQ(command_argument(1), "in.dat");
  }
}

// Where the command line is built from argv, a line that could not be built for want of memory
// arrives as null.
using SplitCommandLineStatus = NoStatusPending;

TEST_F(SplitCommandLineStatus, ALineThatCouldNotBeBuiltLeavesStatus8) {
  GivenProcess process("tool in.dat out.dat", MODULE_NAME);
  // This has to follow the construction of `process`, whose constructor sets the same entry and
  // would overwrite it.
  system_calls.command_line = []() -> const char* { return nullptr; };
  split_command_line();
  // The split itself raises no run-time error; it leaves the status for a later `check_io`, as in
  // `runtime_startup`. Until then the arguments read as those of an empty line.
  EXPECT_EQ(io_status, 8);
  EXPECT_EQ(argument_count, 0);
  EXPECT_EQ(command_argument(1), "");
}

}  // namespace
}  // namespace gridsmooth::testing

/*
 * These tests check that a command line built from an argument vector splits back into the same
 * arguments. One test pins the exact quoting; the others send chosen and random vectors through
 * `expect_round_trip`, which installs the line with `GivenProcess`, runs `split_command_line` and
 * compares the results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "given_process.h"
#include "runtime/arguments.h"
#include "runtime/command_line_from_argv.h"
#include "tests/support/argv_line.h"

namespace gridsmooth::testing {
namespace {

// Splits the line made from `argv` and expects every argument after the program's back.
void expect_round_trip(const std::vector<std::string>& argv) {
  GivenProcess process(command_line_for(argv), "tool");
  split_command_line();
  // A wrong count leaves the function here, so the loop below cannot index past the end of `argv`.
  ASSERT_EQ(argument_count, static_cast<std::int32_t>(argv.size()));
  // Argument 0 is skipped because it comes from the module name, not from the line.
  for (std::int32_t n = 1; n < argument_count; ++n) {
    EXPECT_EQ(command_argument(n), argv[n]) << "argument " << n;
  }
}

std::string every_byte_but_zero() {
  std::string bytes;
  // The counter is an int because an unsigned char could never exceed 0xFF and the loop would not
  // end. Zero is left out since it would terminate the line.
  for (int byte = 0x01; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

TEST(CommandLineFromArgv, WritesEachArgumentAsOneDoubleQuotedToken) {
  // The quote inside a"b cannot stand in a double-quoted run, so that run closes, a single-quoted
  // run carries the quote, and a new double-quoted run takes the b. The three runs touch and so
  // form one token.
  EXPECT_EQ(command_line_for({"tool", R"(a"b)", ""}), R"("tool" "a"'"'"b" "")");
  EXPECT_EQ(command_line_for({}), "");
}

TEST(CommandLineFromArgv, ChosenArgumentsSplitBackUnchanged) {
  const std::vector<std::vector<std::string>> cases = {
      {"tool", "", "a", "b"},
      {"tool", "my file.dat", "out.dat"},
      {"tool", "it's", "out"},
      {"tool", R"(say "hi")", R"('"'")", R"("")", "''"},
      {"tool", R"(C:\dir\)", "\\\"", "tab\there", "line\r\nend"},
      {"my tool", every_byte_but_zero(), ""},
      {"tool"},
      {""},
  };
  for (const auto& argv : cases) {
    SCOPED_TRACE(command_line_for(argv));
    expect_round_trip(argv);
  }
}

// Random arguments, weighted toward the bytes the quoting rules treat specially.
class RandomArgv {
 public:
  explicit RandomArgv(std::uint32_t seed) : engine_(seed) {}

  std::vector<std::string> next() {
    // Both bounds are inclusive, so an empty vector occurs too and must give an argument count of
    // 0.
    std::vector<std::string> argv(pick(0, 12));
    for (std::string& argument : argv) argument = next_argument();
    return argv;
  }

 private:
  std::string next_argument() {
    std::string argument(pick(0, 16), '\0');
    for (char& byte : argument) byte = static_cast<char>(next_byte());
    return argument;
  }

  int next_byte() {
    static constexpr unsigned char SPECIAL[] = {'"',  '\'', ' ',  '\t', '\r', '\n',
                                                0x01, 0x20, '\\', 0x7F, 0x80, 0xFF};
    // About half of the bytes come from the list. The space stands in it twice, as ' ' and as
    // 0x20, and so has double weight there.
    if (pick(0, 1) == 0) return SPECIAL[pick(0, sizeof SPECIAL - 1)];
    return pick(0x01, 0xFF);
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

  // The engine gives the same sequence for a seed everywhere, but the distribution may differ
  // between standard libraries, so a failing seed and trial repeat only with the same library.
  std::mt19937 engine_;
};

TEST(CommandLineFromArgv, RandomArgumentsSplitBackUnchanged) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    RandomArgv random_argv(seed);
    for (int trial = 0; trial < 100; ++trial) {
      const std::vector<std::string> argv = random_argv.next();
      SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
      expect_round_trip(argv);
      // A fatal failure in the helper returns from the helper alone; this check ends the test as
      // well.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace gridsmooth::testing

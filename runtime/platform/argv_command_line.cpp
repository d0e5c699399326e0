// Every argument becomes one double-quoted token, so separators and apostrophes inside it
// stay literal. A double quote cannot stand inside a double-quoted run: the run is closed,
// the quote written inside a single-quoted run, and the run reopened. An empty argument stays
// a token of its own (""), so the arguments after it keep their numbers.
#include "runtime/platform/argv_command_line.h"

namespace gridsmooth {
namespace {

constexpr char DOUBLE_QUOTE = '"';
constexpr const char* QUOTED_DOUBLE_QUOTE = "\"'\"'\"";

void append_quoted(std::string& line, const char* argument) {
  line += DOUBLE_QUOTE;
  for (const char* byte = argument; *byte != '\0'; ++byte) {
    if (*byte == DOUBLE_QUOTE) {
      line += QUOTED_DOUBLE_QUOTE;
    } else {
      line += *byte;
    }
  }
  line += DOUBLE_QUOTE;
}

}  // namespace

std::string command_line_from_argv(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += ' ';
    append_quoted(line, argv[i]);
  }
  return line;
}

}  // namespace gridsmooth

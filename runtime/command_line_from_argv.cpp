// Every argument becomes one double-quoted token, so separators and apostrophes inside it
// stay literal. A double quote cannot stand inside a double-quoted run: the run is closed,
// the quote written inside a single-quoted run, and the run reopened. An empty argument stays
// a token of its own (""), so the arguments after it keep their numbers.
#include "runtime/command_line_from_argv.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace gridsmooth {
namespace {

constexpr char DOUBLE_QUOTE = '"';
constexpr std::string_view QUOTED_DOUBLE_QUOTE = "\"'\"'\"";

// Hands the line for argv, piece by piece, to `emit`: the measuring and the writing pass.
template <typename Emit>
void emit_line(int argc, const char* const* argv, Emit emit) {
  for (int i = 0; i < argc; ++i) {
    if (i > 0) emit(" ");
    emit(std::string_view(&DOUBLE_QUOTE, 1));
    for (const char* byte = argv[i]; *byte != '\0'; ++byte) {
      emit(*byte == DOUBLE_QUOTE ? QUOTED_DOUBLE_QUOTE : std::string_view(byte, 1));
    }
    emit(std::string_view(&DOUBLE_QUOTE, 1));
  }
}

}  // namespace

std::size_t command_line_length(int argc, const char* const* argv) {
  std::size_t length = 0;
  emit_line(argc, argv, [&length](std::string_view piece) { length += piece.size(); });
  return length;
}

void write_command_line(int argc, const char* const* argv, char* line) {
  emit_line(argc, argv, [&line](std::string_view piece) {
    std::memcpy(line, piece.data(), piece.size());
    line += piece.size();
  });
  *line = '\0';
}

const char* command_line_from_argv(int argc, const char* const* argv) {
  auto* line = static_cast<char*>(std::malloc(command_line_length(argc, argv) + 1));
  if (line != nullptr) write_command_line(argc, argv, line);
  return line;
}

}  // namespace gridsmooth

/*
 * Builds terminal text from outside bytes and matches option words. quoted_excerpt and
 * printable_line share one escaping routine: the first escapes all but plain ASCII and cuts long
 * input, the second escapes control bytes alone and keeps the full length.
 */
#include "tools/gridkit/formats/quoted_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace gridkit {

namespace {

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void append_escaped(std::string& quoted, unsigned char byte) {
  // Four characters and the closing null: byte 10 becomes \x0a.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  quoted += escape;
}

}  // namespace

std::string quoted_excerpt(std::string_view text) {
  std::string quoted = "'";
  // The cut counts input bytes, not output: 40 newlines give 160 characters between the quotes.
  for (const char c : text.substr(0, LONGEST_QUOTE)) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = byte < 0x80 && !is_control(byte) && c != '\\' && c != '\'';
    if (plain) {
      quoted += c;
    } else {
      append_escaped(quoted, byte);
    }
  }
  quoted += '\'';
  if (text.size() > LONGEST_QUOTE) {
    quoted += "... (" + std::to_string(text.size()) + " bytes)";
  }
  return quoted;
}

std::string printable_line(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (is_control(static_cast<unsigned char>(c))) {
      append_escaped(line, static_cast<unsigned char>(c));
    } else {
      line += c;
    }
  }
  return line;
}

bool equal_ignoring_case(std::string_view given, std::string_view word) {
  // Only `given` is lowered, so a capital in `word` never matches; unequal lengths compare false.
  return std::equal(given.begin(), given.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace gridkit

#include "tools/gridkit/formats/quoted_text.h"

#include <cstdio>

namespace gridkit {

namespace {

void append_escaped(std::string& quoted, unsigned char byte) {
  if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '\'') {
    quoted += static_cast<char>(byte);
    return;
  }
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  quoted += escape;
}

}  // namespace

std::string quoted_excerpt(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text.substr(0, LONGEST_QUOTE)) {
    append_escaped(quoted, static_cast<unsigned char>(c));
  }
  quoted += '\'';
  if (text.size() > LONGEST_QUOTE) {
    quoted += "... (" + std::to_string(text.size()) + " bytes)";
  }
  return quoted;
}

}  // namespace gridkit

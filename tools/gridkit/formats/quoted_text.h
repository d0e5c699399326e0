// Text from outside (a file's header, a command-line value) shown in a message: quoted, with
// every byte that is not printable ASCII spelled \xNN, and cut short when long, so that it can
// neither drive the terminal nor flood it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gridkit {

inline constexpr std::size_t LONGEST_QUOTE = 40;

std::string quoted_excerpt(std::string_view text);

// A message made one line that is safe on a terminal: control bytes (a newline or an escape in a
// file name) spelled \xNN, everything else as it is.
std::string printable_line(std::string_view text);

// Extensions and option words are taken in any case; `word` is in lower case.
bool equal_ignoring_case(std::string_view given, std::string_view word);

}  // namespace gridkit

// Text from outside (a file's header, a command-line value) shown in a message: quoted, with
// every byte that is not printable ASCII spelled \xNN, and cut short when long, so that it can
// neither drive the terminal nor flood it.
#pragma once

#include <string>
#include <string_view>

namespace gridkit {

inline constexpr std::size_t LONGEST_QUOTE = 40;

std::string quoted_excerpt(std::string_view text);

}  // namespace gridkit

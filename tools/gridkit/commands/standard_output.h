// Reports and help on standard output. A report that does not arrive whole (a full disk, a
// reader that went away, a closed descriptor) is a failure like any other.
#pragma once

#include <string>
#include <string_view>

namespace gridkit {

// Written and flushed at once; throws Failure naming the error.
void print(std::string_view text);

// printf's formatting into a string.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...);

}  // namespace gridkit

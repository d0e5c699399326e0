// How a failure reaches the user: one line on standard error, and exit status 2, for the whole
// command or for one file of many.
#pragma once

#include <string>

namespace gridkit {

inline constexpr int EXIT_TROUBLE = 2;

// "gridkit: MESSAGE", its control bytes spelled out so that it stays one line.
void report_failure(const std::string& message);

}  // namespace gridkit

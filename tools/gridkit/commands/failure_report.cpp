/*
 * Prints a failure on standard error; percent signs in it stay plain text.
 */
#include "tools/gridkit/commands/failure_report.h"

#include <cstdio>

#include "tools/gridkit/formats/quoted_text.h"

namespace gridkit {

void report_failure(const std::string& message) {
  std::fprintf(stderr, "gridkit: %s\n", printable_line(message).c_str());
}

}  // namespace gridkit

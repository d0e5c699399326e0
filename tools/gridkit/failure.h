// The one kind of error gridkit reports: a message for the user, and exit code 2.
#pragma once

#include <stdexcept>

namespace gridkit {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A file's bytes are not a grid in the format asked for; the message says what was found.
struct FormatRefusal : Failure {
  using Failure::Failure;
};

}  // namespace gridkit

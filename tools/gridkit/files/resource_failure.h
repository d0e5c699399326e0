// Memory that runs out and threads that cannot start, reported as failures of the file being
// worked on rather than as a bare "std::bad_alloc".
#pragma once

#include <cerrno>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "tools/gridkit/files/descriptor.h"

namespace gridkit {

// Runs `work`, the step `what` ("cannot read", "cannot smooth") on the file `shown`. Where memory
// runs out or a thread cannot be started, the failure reads "SHOWN: WHAT: the system's reason",
// like any other failure of that file.
template <typename Work>
decltype(auto) on_file(const std::string& shown, const std::string& what, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    fail(shown, what, ENOMEM);
  } catch (const std::system_error& failure) {
    const std::error_category& category = failure.code().category();
    if (category != std::system_category() && category != std::generic_category()) throw;
    fail(shown, what, failure.code().value());
  }
}

}  // namespace gridkit

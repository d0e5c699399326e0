/*
 * Names the standard error descriptor, 2, as the handle to write to.
 */
#include <unistd.h>

#include "tests/faults/standard_error.h"

namespace gridsmooth::testing {

OsHandle standard_error() { return STDERR_FILENO; }

}  // namespace gridsmooth::testing

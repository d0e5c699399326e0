// The fault raiser's second channel: a copy of the report, readable when standard output is a
// device that keeps nothing.
#pragma once

#include "runtime/platform/system_calls.h"

namespace gridsmooth::testing {

OsHandle standard_error();

}  // namespace gridsmooth::testing

/*
 * Asks Windows for the standard error handle and converts the pointer, by way of an integer, to an
 * OsHandle.
 */
#include <windows.h>

#include "tests/faults/standard_error.h"

namespace gridsmooth::testing {

OsHandle standard_error() {
  return static_cast<OsHandle>(reinterpret_cast<INT_PTR>(GetStdHandle(STD_ERROR_HANDLE)));
}

}  // namespace gridsmooth::testing

// The fixture of every test that touches the pending status: none pending when the test begins
// (`io_status` and `last_os_error` zero), and none left for the next test when it ends, wherever
// its assertions stopped it.
#pragma once

#include <gtest/gtest.h>

#include "runtime/io_status.h"

namespace gridsmooth::testing {

// No status pending: what a check leaves behind, for the next step of a test.
inline void clear_pending_status() {
  io_status = 0;
  last_os_error = 0;
}

class NoStatusPending : public ::testing::Test {
 protected:
  void SetUp() override { clear_pending_status(); }
  void TearDown() override { clear_pending_status(); }
};

}  // namespace gridsmooth::testing

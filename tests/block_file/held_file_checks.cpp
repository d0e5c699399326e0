/*
 * Assigns, opens and creates a named file through the block-file calls and checks the status each
 * leaves, starting each attempt with no status pending.
 */
#include "tests/block_file/held_file_checks.h"

#include <gtest/gtest.h>

#include "runtime/io_status.h"
#include "tests/support/pending_status.h"

namespace gridsmooth::testing {

void expect_held_file_refused(BlockFile& file, const std::string& name) {
  clear_pending_status();
  file_assign(file, name);
  file_open(file, 1);
  EXPECT_EQ(io_status, 5);
  EXPECT_EQ(file.state, FILE_INOUT);
  EXPECT_EQ(file.handle, NO_HANDLE);
  // A pending 5 would stop file_create before it tried, and the check below would pass without
  // testing it.
  clear_pending_status();
  file_assign(file, name);
  file_create(file, 1);
  EXPECT_EQ(io_status, 5);
  clear_pending_status();
}

void expect_file_free_again(BlockFile& file, const std::string& name) {
  clear_pending_status();
  file_assign(file, name);
  file_open(file, 1);
  EXPECT_EQ(io_status, 0);
  file_close(file);
}

}  // namespace gridsmooth::testing

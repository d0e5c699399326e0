// A block-file record and a fresh folder for its files, with no status pending around a test.
#pragma once

#include <gtest/gtest.h>

#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "tests/support/temp_folder.h"

namespace gridsmooth {

class BlockFileInFolder : public ::testing::Test {
 protected:
  void SetUp() override { io_status = 0; }
  void TearDown() override { io_status = 0; }
  test_support::TempFolder folder;
  BlockFile file{};
};

}  // namespace gridsmooth

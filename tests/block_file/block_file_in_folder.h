// The fixture of the block-file tests: a record and a fresh folder for its files, with no
// status pending around a test (see pending_status.h), and the record's file released after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "runtime/block_file.h"
#include "tests/support/pending_status.h"
#include "tests/support/temp_folder.h"

namespace gridsmooth::testing {

class BlockFileInFolder : public NoStatusPending {
 protected:
  void TearDown() override;

  // Writes `content` as the whole of `name` in the folder and opens the record on it with
  // `record_size`; true when the open left no status.
  bool open_on(std::string_view name, std::string_view content, std::int32_t record_size);

  testing::TempFolder folder;
  BlockFile file{};
  char buffer[32] = {};
};

}  // namespace gridsmooth::testing

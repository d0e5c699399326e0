// What a file that another process holds looks like to block files, on every system.
#pragma once

#include <string>

#include "runtime/block_file.h"

namespace gridsmooth::testing {

// Opening and creating `name` are both refused with 5, and the refused open leaves the record
// open with no handle.
void expect_held_file_refused(BlockFile& file, const std::string& name);

// Once the holder has gone, `name` opens again.
void expect_file_free_again(BlockFile& file, const std::string& name);

}  // namespace gridsmooth::testing

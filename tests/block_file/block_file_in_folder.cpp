#include "tests/block_file/block_file_in_folder.h"

#include "runtime/io_status.h"

namespace gridsmooth::testing {
namespace {

bool holds_a_handle(const BlockFile& file) {
  const bool open =
      file.state == FILE_INPUT || file.state == FILE_OUTPUT || file.state == FILE_INOUT;
  return open && file.handle != NO_HANDLE;
}

}  // namespace

// Closed past the layer, so that neither a status nor a fault rule of the test interferes.
void BlockFileInFolder::TearDown() {
  if (holds_a_handle(file)) native_system_calls().close(file.handle);
  NoStatusPending::TearDown();
}

bool BlockFileInFolder::open_on(std::string_view name, std::string_view content,
                                std::int32_t record_size) {
  folder.write(name, content);
  file_assign(file, folder.file(name));
  file_open(file, record_size);
  return io_status == 0;
}

}  // namespace gridsmooth::testing

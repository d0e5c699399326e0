// The tool's main body: smooth the grid file named by argument 1 into the file named by
// argument 2. Every file statement is followed by its own check, so a failure ends the run at
// once with a report whose site tells which statement failed.
#include "grid/grid.h"
#include "grid/grid_file.h"
#include "grid/smooth_pass.h"
#include "runtime/arguments.h"
#include "runtime/block_file.h"
#include "runtime/io_status.h"
#include "runtime/platform/memory.h"
#include "runtime/run_error.h"
#include "runtime/startup.h"

namespace gridsmooth {
namespace {

// The one file record, used for the input and then for the output.
BlockFile grid_file;

// Binds the record to argument n. A name longer than a record holds is refused rather than cut:
// a cut name would open or create a file the user never named. The pending status makes the
// open or create that follows do nothing, and its check reports it. Inlined into the main body,
// so that running out of memory while the name is copied gives the report the same frames as
// the main body's own calls of `command_argument` give it.
[[gnu::always_inline]] inline void assign_argument(std::int32_t n) {
  const std::string_view name = command_argument(n);
  if (name.size() > FILE_NAME_CAPACITY - 1) io_status = STATUS_NAME_TOO_LONG;
  file_assign(grid_file, name);
}

}  // namespace
}  // namespace gridsmooth

extern "C" void main_body() {
  using namespace gridsmooth;
  runtime_startup();

  if (!command_argument(1).empty() && !command_argument(2).empty()) {
    // Filling two untouched 2 MiB grids page by page costs more than the whole pass; a run
    // that moves no grid does not ask.
    prefer_huge_pages(&source_grid, sizeof source_grid);
    prefer_huge_pages(&result_grid, sizeof result_grid);
    assign_argument(1);
    file_open(grid_file, 1);
    check_io();
    block_read(grid_file, &source_grid, GRID_BYTES);
    check_io();
    file_close(grid_file);
    check_io();

    grid_from_file_layout(source_grid);
    smooth_pass(source_grid, result_grid);
    grid_to_file_layout(result_grid);

    assign_argument(2);
    file_create(grid_file, 1);
    check_io();
    block_write(grid_file, &result_grid, GRID_BYTES);
    check_io();
    file_close(grid_file);
    check_io();
  }

  exit_sequence();
}

// The least a whole run can do, for the comparison: the tool's system calls without its
// run-time layer. Reads the input into a grid on huge pages, runs the same pass kernel, creates
// the output with truncation and writes it in one call. No argument checks, locks or report.
//   bench_bare_minimum INPUT OUTPUT
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "grid/grid.h"
#include "grid/smooth_pass.h"

int main(int argc, char** argv) {
  using namespace gridsmooth;
  if (argc != 3) return 2;
  madvise(&source_grid, sizeof source_grid, MADV_HUGEPAGE);
  madvise(&result_grid, sizeof result_grid, MADV_HUGEPAGE);

  const int input = open(argv[1], O_RDONLY);
  if (input < 0 || read(input, &source_grid, GRID_BYTES) != GRID_BYTES) return 1;
  close(input);

  smooth_pass(source_grid, result_grid);

  const int output = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (output < 0 || write(output, &result_grid, GRID_BYTES) != GRID_BYTES) return 1;
  return close(output) == 0 ? 0 : 1;
}

// Writes what the per-cell definition makes of a grid file: the output every contender of the
// comparison must match byte for byte.
//   bench_reference_pass INPUT OUTPUT
#include <cstdio>
#include <fstream>

#include "grid/grid.h"
#include "grid/grid_file.h"

int main(int argc, char** argv) {
  using namespace gridsmooth;
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_reference_pass INPUT OUTPUT\n");
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  input.read(reinterpret_cast<char*>(&source_grid), GRID_BYTES);
  if (input.gcount() != GRID_BYTES) {
    std::fprintf(stderr, "bench_reference_pass: %s holds less than a grid\n", argv[1]);
    return 1;
  }
  grid_from_file_layout(source_grid);
  smooth_cell_by_cell(result_grid);
  grid_to_file_layout(result_grid);
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(&result_grid), GRID_BYTES);
  if (!output.flush()) {
    std::fprintf(stderr, "bench_reference_pass: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

// The grid file layout: the grid's memory image with little-endian samples.
#pragma once

#include "grid/grid.h"

namespace gridsmooth {

// Turn a grid read as a file image into host order, and back before it is written. Nothing to
// do on a little-endian host, where the file moves in one transfer straight into the grid.
void grid_from_file_layout(Grid& grid);
void grid_to_file_layout(Grid& grid);

// Reverses the two bytes of every sample: the conversion a big-endian host needs both ways.
void swap_sample_bytes(Grid& grid);

}  // namespace gridsmooth

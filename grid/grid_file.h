// The grid file layout: the grid's memory image with little-endian samples.
#pragma once

#include "grid/grid.h"

namespace gridsmooth {

// Turn a grid read as a file image into host order, and back before it is written. Nothing to
// do on a little-endian host.
void grid_from_file_layout(Grid& grid);
void grid_to_file_layout(Grid& grid);

}  // namespace gridsmooth

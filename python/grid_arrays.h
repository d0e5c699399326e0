// numpy arrays as grids: a 2-D array of int16, uint16, uint8 or float32 in the machine's byte
// order seen as the pass kernels' GridView, and gridkit's grids made into arrays.
#pragma once

#include <pybind11/numpy.h>

#include "grid/smooth_pass.h"
#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit::python {

// The array's dtype as numpy spells it ("int16", ">i2", "float64").
std::string dtype_name(const pybind11::array& array);

// The array, which must be C-contiguous, as a grid; TypeError for any other dtype, ValueError
// for any other number of dimensions.
gridsmooth::GridView grid_view_of(const pybind11::array& array);

// A new array (rows, columns) of the grid's samples.
pybind11::array array_of(const SizedGrid& grid);

}  // namespace gridkit::python

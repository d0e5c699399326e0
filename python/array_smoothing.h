// gridkit's passes over numpy arrays: a 2-D array of int16 or uint16 smoothed in memory, with
// the bytes `gridkit smooth` writes for the same grid.
#pragma once

#include <pybind11/pybind11.h>

namespace gridkit::python {

// smooth(array, passes, edges, nodata, threads, out): `array` a C-contiguous, aligned numpy
// array; the result is `out` when given (any strides; it may be `array` itself), else a new
// array. Every argument is checked before anything is written.
void add_array_smoothing(pybind11::module_& module);

}  // namespace gridkit::python

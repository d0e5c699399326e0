// Grid files through gridkit's formats: read(path) gives a file's samples, its GeoTIFF tags and
// its nodata; write(path, array, tags, nodata) writes them in the format the name says, replacing
// a file only once the new one is whole. A file that is not a grid raises ValueError with
// gridkit's message, a file that cannot be read or written OSError.
#pragma once

#include <pybind11/pybind11.h>

namespace gridkit::python {

void add_grid_files(pybind11::module_& module);

}  // namespace gridkit::python

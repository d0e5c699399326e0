// gridkit's extension module: the command line's passes over numpy arrays, and its grid files. The
// package's Python layer (gridkit/__init__.py) is what users call.
#include <pybind11/pybind11.h>

#include "python/array_smoothing.h"
#include "python/grid_file_binding.h"
#include "tools/gridkit/failure.h"

namespace py = pybind11;

PYBIND11_MODULE(_gridkit, module) {
  module.doc() = "gridkit's four-neighbour passes over numpy arrays";
  // A value the command line would refuse is refused with its message.
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const gridkit::Failure& failure) {
      PyErr_SetString(PyExc_ValueError, failure.what());
    }
  });
  gridkit::python::add_array_smoothing(module);
  gridkit::python::add_grid_files(module);
}

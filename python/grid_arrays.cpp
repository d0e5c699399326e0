#include "python/grid_arrays.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace py = pybind11;

namespace gridkit::python {

namespace {

gridsmooth::SampleType sample_type_of(const py::array& array) {
  const py::dtype dtype = array.dtype();
  if (dtype.itemsize() == 2 && dtype.attr("isnative").cast<bool>()) {
    if (dtype.kind() == 'i') return gridsmooth::SampleType::int16;
    if (dtype.kind() == 'u') return gridsmooth::SampleType::uint16;
  }
  throw py::type_error("a grid's samples are int16 or uint16, not " + dtype_name(array));
}

}  // namespace

std::string dtype_name(const py::array& array) { return py::str(array.attr("dtype")); }

gridsmooth::GridView grid_view_of(const py::array& array) {
  if (array.ndim() != 2) {
    throw py::value_error("a grid is a 2-D array (rows, columns), not one of " +
                          std::to_string(array.ndim()) + " dimensions");
  }
  if (array.shape(0) > INT32_MAX || array.shape(1) > INT32_MAX) {
    throw py::value_error("a grid has at most 2147483647 rows and as many columns");
  }
  return {array.data(), static_cast<std::int32_t>(array.shape(1)),
          static_cast<std::int32_t>(array.shape(0)), sample_type_of(array)};
}

py::array array_of(const SizedGrid& grid) {
  py::array array = grid.type() == SampleType::int16
                        ? py::array(py::dtype::of<std::int16_t>(), {grid.height(), grid.width()})
                        : py::array(py::dtype::of<std::uint16_t>(), {grid.height(), grid.width()});
  std::memcpy(array.mutable_data(), grid.words().data(), grid.words().size_bytes());
  return array;
}

}  // namespace gridkit::python

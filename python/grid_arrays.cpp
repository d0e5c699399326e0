/*
 * Converts between numpy arrays and grids in both directions, with one pairing of sample types and
 * dtypes deciding both. An array becomes a view that borrows its memory, so the array must outlive
 * the view, while a grid becomes a new array that holds a copy.
 */
#include "python/grid_arrays.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace py = pybind11;

namespace gridkit::python {

namespace {

constexpr gridsmooth::SampleType SAMPLE_TYPES[] = {
    gridsmooth::SampleType::int16, gridsmooth::SampleType::uint16, gridsmooth::SampleType::uint8,
    gridsmooth::SampleType::float32};

py::dtype dtype_of(gridsmooth::SampleType type) {
  switch (type) {
    case gridsmooth::SampleType::int16: return py::dtype::of<std::int16_t>();
    case gridsmooth::SampleType::uint16: return py::dtype::of<std::uint16_t>();
    case gridsmooth::SampleType::uint8: return py::dtype::of<std::uint8_t>();
    case gridsmooth::SampleType::float32: return py::dtype::of<float>();
  }
  throw py::type_error("no such sample type");
}

gridsmooth::SampleType sample_type_of(const py::array& array) {
  const py::dtype dtype = array.dtype();
  for (const gridsmooth::SampleType type : SAMPLE_TYPES) {
    // dtype::of gives the machine's byte order, so ">i2" on a little-endian machine matches
    // nothing and ends in the error below.
    if (dtype.equal(dtype_of(type)) && gridsmooth::pass_takes(type)) return type;
  }
  throw py::type_error("a grid's samples are int16, uint16, uint8 or float32, not " +
                       dtype_name(array));
}

}  // namespace

std::string dtype_name(const py::array& array) { return py::str(array.attr("dtype")); }

gridsmooth::GridView grid_view_of(const py::array& array) {
  if (array.ndim() != 2) {
    throw py::value_error("a grid is a 2-D array (rows, columns), not one of " +
                          std::to_string(array.ndim()) + " dimensions");
  }
  // Checked before the casts below, which would turn 2147483648 into a negative side.
  if (array.shape(0) > INT32_MAX || array.shape(1) > INT32_MAX) {
    throw py::value_error("a grid has at most 2147483647 rows and as many columns");
  }
  // numpy puts rows first, so an array of shape (3, 5) gives width 5 and height 3.
  return {array.data(), static_cast<std::int32_t>(array.shape(1)),
          static_cast<std::int32_t>(array.shape(0)), sample_type_of(array)};
}

py::array array_of(const SizedGrid& grid) {
  py::array array(dtype_of(grid.type()), {grid.height(), grid.width()});
  std::memcpy(array.mutable_data(), grid.bytes().data(), grid.bytes().size());
  return array;
}

}  // namespace gridkit::python

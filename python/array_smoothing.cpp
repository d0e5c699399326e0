/*
 * Smooths a numpy array in memory for Python: the arguments become a grid view, pass options and
 * counts, a result array is checked or made, and the passes run with the GIL released. The steps
 * that can refuse an argument all come before the first write to the result. Two cases cost an
 * extra buffer: an output that may overlap the input makes the input be copied first, and an
 * output the passes cannot write directly is filled from a temporary array at the end.
 */
#include "python/array_smoothing.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "grid/smooth_passes.h"
#include "python/grid_arrays.h"
#include "python/python_values.h"
#include "tools/gridkit/commands/grid_passes.h"

namespace py = pybind11;

namespace gridkit::python {

namespace {

using gridsmooth::GridView;
using Samples = std::unique_ptr<std::byte[]>;

// The passes get a bare pointer and no strides, so the result must lie row after row without gaps
// and be aligned for its type; a view such as a[:, ::2] lacks the first flag.
bool writes_in_place(const py::array& out) {
  const int needed = int{py::array::c_style} | int{py::detail::npy_api::NPY_ARRAY_ALIGNED_};
  return (out.flags() & needed) == needed;
}

// `out` as the result of smoothing `source`: the same type and shape, and writeable.
py::array checked_out(const py::object& out, const py::array& source) {
  if (!py::isinstance<py::array>(out)) {
    throw py::type_error("out: a numpy array is needed, not " +
                         std::string(py::str(py::type::of(out).attr("__name__"))));
  }
  const auto result = py::reinterpret_borrow<py::array>(out);
  // Byte order is part of the dtype, so a big-endian int16 output is refused for a little-endian
  // int16 input.
  if (!result.dtype().equal(source.dtype())) {
    throw py::type_error("out: an array of " + dtype_name(source) + " is needed, not " +
                         dtype_name(result));
  }
  // The number of dimensions is tested first because shape(1) of a 1-D array would itself throw.
  if (result.ndim() != 2 || result.shape(0) != source.shape(0) ||
      result.shape(1) != source.shape(1)) {
    throw py::value_error("out: an array of the grid's shape is needed, not " +
                          std::string(py::str(out.attr("shape"))));
  }
  if (!result.writeable()) throw py::value_error("out: the array is read-only");
  return result;
}

// numpy compares only the address bounds here, so arrays that interleave without a common element
// can count as shared; that costs a needless copy, not a wrong result.
bool shares_memory(const py::array& one, const py::array& other) {
  return py::module_::import("numpy").attr("may_share_memory")(one, other).cast<bool>();
}

Samples samples_for(const GridView& grid) {
  return std::make_unique_for_overwrite<std::byte[]>(grid.bytes());
}

// The passes, without the GIL: other Python threads run meanwhile. One pass on one thread
// needs no spare grid, whose fresh pages would cost more than the pass.
void run_passes(const GridView& source, void* result, std::int64_t passes, std::int32_t threads,
                const gridsmooth::PassOptions& how) {
  // Widened before multiplying: 65536 x 65536 cells already overflow 32 bits.
  const std::uint64_t cells = std::uint64_t(source.width) * std::uint64_t(source.height);
  const std::int32_t working = threads_worth_starting(cells, std::uint64_t(passes), threads);
  if (passes == 1 && working == 1) {
    // The GIL comes back when this object is destroyed, also on an exception; until then no Python
    // object may be touched, and the caller's arrays keep the raw pointers valid.
    const py::gil_scoped_release unlocked;
    gridsmooth::smooth_pass(source, result, how);
    return;
  }
  const Samples spare = samples_for(source);
  const py::gil_scoped_release unlocked;
  gridsmooth::smooth_passes(source, result, spare.get(), passes, working, how);
}

py::array smooth(const py::array& array, const py::handle& passes, const py::handle& edges,
                 const py::handle& nodata, const py::handle& threads, const py::object& out) {
  GridView source = grid_view_of(array);
  // The view has to exist first, since the nodata check depends on its sample type.
  const gridsmooth::PassOptions how{edge_mode(edges), nodata_value(nodata, source.type)};
  const std::int64_t count = whole_number("passes", passes, 0, INT64_MAX);
  const std::int32_t most_threads = thread_count(threads);
  const bool given_out = !out.is_none();
  py::array result = given_out ? checked_out(out, array)
                               : py::array(array.dtype(), {array.shape(0), array.shape(1)});
  // Placed after the checks so that bad arguments raise for an empty grid too.
  if (!source.has_cells()) return result;
  // The passes never write where they read: an output over the input reads a copy.
  Samples copy;
  if (given_out && shares_memory(result, array)) {
    copy = samples_for(source);
    std::memcpy(copy.get(), source.samples, std::size_t(array.nbytes()));
    // Only the pointer changes; the copy has the same width, height and type, and is declared
    // outside this block so that it outlives the passes.
    source.samples = copy.get();
  }
  if (writes_in_place(result)) {
    run_passes(source, result.mutable_data(), count, most_threads, how);
    return result;
  }
  // Only a given output gets here, as a new array is contiguous and aligned. Assigning through the
  // ellipsis writes into the caller's array along its own strides; plain assignment would merely
  // rebind the local handle.
  py::array smoothed(array.dtype(), {array.shape(0), array.shape(1)});
  run_passes(source, smoothed.mutable_data(), count, most_threads, how);
  result[py::ellipsis()] = smoothed;
  return result;
}

}  // namespace

void add_array_smoothing(py::module_& module) {
  module.def("smooth", &smooth, py::arg("array"), py::arg("passes"), py::arg("edges"),
             py::arg("nodata"), py::arg("threads"), py::arg("out"));
}

}  // namespace gridkit::python

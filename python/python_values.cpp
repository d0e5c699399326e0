/*
 * Turns loosely typed Python arguments into integers, edge modes, nodata values and thread counts.
 * The kind of object is tested first and raises TypeError; ranges and words are then judged on the
 * value. Nodata for integer samples and explicit thread counts both go through whole_number, while
 * None bypasses it.
 */
#include "python/python_values.h"

#include <cstdint>
#include <string>

#include "tools/gridkit/commands/grid_passes.h"
#include "tools/gridkit/commands/option_values.h"
#include "tools/gridkit/commands/pass_words.h"
#include "tools/gridkit/grid/sample_types.h"

namespace py = pybind11;

namespace gridkit::python {

namespace {

// Python's bool is an int, so True would otherwise pass as 1. PyIndex_Check admits numpy integers
// and turns away floats, even 3.0.
bool is_whole_number(const py::handle& value) {
  return !py::isinstance<py::bool_>(value) && PyIndex_Check(value.ptr());
}

std::string type_name(const py::handle& value) {
  return py::str(py::type::of(value).attr("__name__"));
}

}  // namespace

std::int64_t whole_number(std::string_view name, const py::handle& value, std::int64_t lowest,
                          std::int64_t highest) {
  if (!is_whole_number(value)) {
    throw py::type_error(std::string(name) + ": a whole number is needed, not " + type_name(value));
  }
  // Passing on decimal text lets a number such as 10**30 reach the range check intact instead of
  // overflowing a 64-bit conversion here.
  const std::string text = py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr())));
  return decimal_value<std::int64_t>(name, text, lowest, highest);
}

gridsmooth::EdgeMode edge_mode(const py::handle& word) {
  if (!py::isinstance<py::str>(word)) {
    throw py::type_error("edges: a word is needed (wrap, nearest or mirror), not " +
                         type_name(word));
  }
  return word_value("edges", word.cast<std::string>(), EDGE_WORDS);
}

namespace {

// A double holds each 32-bit integer exactly, so nothing is rounded. The narrower range of the
// sample type is left to nodata_value: 300 for uint8 passes here and is refused there.
double whole_nodata(const py::handle& value) {
  return static_cast<double>(whole_number("nodata", value, INT32_MIN, INT32_MAX));
}

double real_nodata(const py::handle& value) {
  // Strings are refused by name because the conversion below would parse "1.5"; complex numbers
  // pass PyNumber_Check but have no float value.
  if (py::isinstance<py::bool_>(value) || !PyNumber_Check(value.ptr()) ||
      py::isinstance<py::str>(value) || PyComplex_Check(value.ptr())) {
    throw py::type_error("nodata: a number is needed, not " + type_name(value));
  }
  return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
}

}  // namespace

std::optional<double> nodata_value(const py::handle& value, gridsmooth::SampleType type) {
  if (value.is_none()) return std::nullopt;
  const SampleTypeRow& row = sample_type_row(type);
  const double number = row.is_integer ? whole_nodata(value) : real_nodata(value);
  if (!type_holds(row, number)) {
    throw Failure("cannot take nodata " + number_text(number) + ": its samples run from " +
                  number_text(row.lowest) + " to " + number_text(row.highest));
  }
  return number;
}

std::int32_t thread_count(const py::handle& value) {
  // A machine may have more cores than an explicit count is allowed to ask for, so the default
  // keeps to the same limit.
  if (value.is_none()) return std::min<std::int32_t>(cores_available(), MOST_THREADS);
  return static_cast<std::int32_t>(whole_number("threads", value, 1, MOST_THREADS));
}

}  // namespace gridkit::python

// Python arguments made into gridkit's values, refused as the command line refuses them: a
// value of the wrong kind raises TypeError, a value out of range or an unknown word the
// command line's own message (a gridkit::Failure, raised as ValueError).
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "grid/smooth_pass.h"

namespace gridkit::python {

// A whole number (a Python int or a numpy integer, not a bool) from `lowest` to `highest`.
std::int64_t whole_number(std::string_view name, const pybind11::handle& value, std::int64_t lowest,
                          std::int64_t highest);

// wrap, nearest or mirror, in any case.
gridsmooth::EdgeMode edge_mode(const pybind11::handle& word);

// None, or a number that a sample of `type` holds (a whole one for the integer types; for
// float32 any real number, NaN marking the cells that are NaN), refused as the command line
// refuses one the grid's samples cannot hold.
std::optional<double> nodata_value(const pybind11::handle& value, gridsmooth::SampleType type);

// None for every core this process may run on, or 1 to the command line's most.
std::int32_t thread_count(const pybind11::handle& value);

}  // namespace gridkit::python

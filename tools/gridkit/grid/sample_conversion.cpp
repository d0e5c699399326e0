/*
 * Changes a grid's sample type, either keeping every value or refusing the whole grid. stored_as
 * goes by way of converted_to except between 16-bit integers, where the range is shifted instead.
 */
#include "tools/gridkit/grid/sample_conversion.h"

#include <cmath>
#include <string>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

[[noreturn]] void refuse_misfits(const SizedGrid& grid, const SampleTypeRow& row, std::size_t count,
                                 std::size_t first) {
  const auto width = static_cast<std::size_t>(grid.width());
  const std::string range =
      row.is_integer
          ? "whole numbers from " + number_text(row.lowest) + " to " + number_text(row.highest)
          : "values up to " + number_text(row.highest) + " in magnitude";
  throw FormatRefusal("the grid has " + std::to_string(count) + " cell" + (count == 1 ? "" : "s") +
                      " that " + std::string(row.name) + " cannot hold, the first at column " +
                      std::to_string(first % width) + ", row " + std::to_string(first / width) +
                      " (" + number_text(grid.value(first)) + "); " + std::string(row.name) +
                      " holds " + range);
}

}  // namespace

SizedGrid converted_to(const SizedGrid& grid, SampleType type) {
  if (type == grid.type()) return grid;
  const SampleTypeRow& row = sample_type_row(type);
  SizedGrid converted(grid.size(), type);
  std::size_t misfits = 0;
  std::size_t first = 0;
  for (std::size_t cell = 0; cell < grid.cells(); ++cell) {
    const double value = grid.value(cell);
    if (type_holds(row, value)) {
      converted.set_value(cell, value);
    } else if (misfits++ == 0) {
      first = cell;
    }
  }
  if (misfits > 0) refuse_misfits(grid, row, misfits, first);
  return converted;
}

SizedGrid stored_as(const SizedGrid& grid, SampleType type) {
  if (!is_sixteen_bit_integer(type) || !is_sixteen_bit_integer(grid.type())) {
    return converted_to(grid, type);
  }
  // Shifting a copy loses no value, whereas converted_to would refuse an int16 grid holding -5 as
  // uint16.
  SizedGrid stored = grid;
  stored.shift_to(type);
  return stored;
}

}  // namespace gridkit

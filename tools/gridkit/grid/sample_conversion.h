// A grid's samples in another sample type.
#pragma once

#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

// Every value kept: throws FormatRefusal ("the grid has ..."), saying how many cells the type
// cannot hold and which is the first, when any value is out of its range or, for an integer type,
// not a whole number.
SizedGrid converted_to(const SizedGrid& grid, SampleType type);

// As a file of `type` stores the grid: between int16 and uint16 shifted by 32768 (as
// SizedGrid::shift_to), between any other two types as converted_to.
SizedGrid stored_as(const SizedGrid& grid, SampleType type);

}  // namespace gridkit

// Grid files for end-to-end tests, made in the test: patterns, and the smoothed grid that the
// per-cell definition gives for them.
#pragma once

#include <cstdint>
#include <string>

namespace gridsmooth::testing {

using Bytes = std::string;

// A grid file image of samples spread over the whole int16 range.
Bytes random_grid_bytes(std::uint32_t seed);

// What one smoothing pass must turn `input` (at least a grid's size) into, cell by cell.
Bytes smoothed_bytes(const Bytes& input);

}  // namespace gridsmooth::testing

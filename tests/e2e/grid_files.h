// Grid files for end-to-end tests, made in the test: patterns, and the smoothed grid that the
// per-cell definition gives for them. A file's bytes are held in a string, as the test folder
// reads and writes them and as a child's output arrives.
#pragma once

#include <cstdint>
#include <string>

namespace gridsmooth::testing {

// A grid file image of samples spread over the whole int16 range.
std::string random_grid_bytes(std::uint32_t seed);

// What one smoothing pass must turn `input` (at least a grid's size) into, cell by cell.
std::string smoothed_bytes(const std::string& input);

}  // namespace gridsmooth::testing

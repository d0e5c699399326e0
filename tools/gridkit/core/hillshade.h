// Light on a surface for people to read its shape: lit from the north-west, 45 degrees up, as
// relief maps are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/gridkit/core/ground_spacing.h"

namespace gridkit {

// For `width` x `height` heights row by row (NaN where there is none), the brightness of each,
// from 0.25 in full shadow to 1 facing the light: the heights times `z_factor` against the
// distances `rows` gives for each row (a slope across a row of no width counts as none).
std::vector<double> hillshade(const std::vector<double>& heights, std::int32_t width,
                              std::int32_t height, std::span<const CellSpacing> rows,
                              double z_factor);

}  // namespace gridkit

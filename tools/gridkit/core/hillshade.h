// Light on a surface for people to read its shape: lit from the north-west, 45 degrees up, as
// relief maps are.
#pragma once

#include <cstdint>
#include <vector>

namespace gridkit {

// For `width` x `height` heights row by row (NaN where there is none), the brightness of each,
// from 0.25 in full shadow to 1 facing the light. The heights are exaggerated so that `relief`,
// their range, rises a tenth of the picture's longer side: hills read as hills at any scale.
std::vector<double> hillshade(const std::vector<double>& heights, std::int32_t width,
                              std::int32_t height, double relief);

}  // namespace gridkit

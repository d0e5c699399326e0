// What a grid's 16-bit samples mean: the same names as the pass kernels take.
#pragma once

#include <cstdint>

namespace gridsmooth {

enum class SampleType : std::uint8_t { int16, uint16 };

}  // namespace gridsmooth

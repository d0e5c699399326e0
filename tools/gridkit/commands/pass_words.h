// The edge words and the thread limit of a smoothing run, which the command line and the
// Python module both take.
#pragma once

#include <cstdint>

#include "grid/smooth_pass.h"
#include "tools/gridkit/commands/option_values.h"

namespace gridkit {

inline constexpr Word<gridsmooth::EdgeMode> EDGE_WORDS[] = {
    {"wrap", gridsmooth::EdgeMode::wrap},
    {"nearest", gridsmooth::EdgeMode::nearest},
    {"mirror", gridsmooth::EdgeMode::mirror}};

inline constexpr std::int32_t MOST_THREADS = 1024;

}  // namespace gridkit

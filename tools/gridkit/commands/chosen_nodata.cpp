/*
 * Rejects a --nodata value that lies outside the whole-number range of the grid's sample type,
 * then passes the file and the optional value on to nodata_of for the final choice. The range
 * comes from the C++ type matching the grid's SampleType.
 */
#include "tools/gridkit/commands/chosen_nodata.h"

#include <limits>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

struct WholeRange {
  std::int32_t lowest;
  std::int32_t highest;
};

template <typename Sample>
constexpr WholeRange whole_range() {
  return {std::numeric_limits<Sample>::min(), std::numeric_limits<Sample>::max()};
}

// The whole numbers a sample of `type` holds; float32 holds every one --nodata takes.
WholeRange whole_range(gridsmooth::SampleType type) {
  // The switch has no default, so a compiler can warn when a new SampleType lacks a case.
  switch (type) {
    case gridsmooth::SampleType::int16: return whole_range<std::int16_t>();
    case gridsmooth::SampleType::uint16: return whole_range<std::uint16_t>();
    case gridsmooth::SampleType::uint8: return whole_range<std::uint8_t>();
    case gridsmooth::SampleType::float32: return whole_range<std::int32_t>();
  }
  return whole_range<std::int32_t>();
}

}  // namespace

std::optional<std::int32_t> chosen_nodata(const GridFile& file, std::optional<std::int32_t> given,
                                          const std::string& shown) {
  const WholeRange range = whole_range(file.grid.type());
  // For uint8 the range is 0 to 255: 255 passes, -1 throws. Without a given value the check is
  // skipped.
  if (given && (*given < range.lowest || *given > range.highest)) {
    throw Failure(shown + ": cannot take --nodata " + std::to_string(*given) +
                  ": its samples run from " + std::to_string(range.lowest) + " to " +
                  std::to_string(range.highest));
  }
  return nodata_of(file, given);
}

}  // namespace gridkit

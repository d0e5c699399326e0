#include "tools/gridkit/commands/chosen_nodata.h"

#include <limits>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

template <typename Sample>
bool holds(std::int32_t value) {
  return value >= std::numeric_limits<Sample>::min() && value <= std::numeric_limits<Sample>::max();
}

template <typename Sample>
std::string range_of() {
  return std::to_string(std::numeric_limits<Sample>::min()) + " to " +
         std::to_string(std::numeric_limits<Sample>::max());
}

}  // namespace

std::optional<std::int32_t> chosen_nodata(const GridFile& file, std::optional<std::int32_t> given,
                                          const std::string& shown) {
  const bool is_signed = file.grid.type() == gridsmooth::SampleType::int16;
  if (given && !(is_signed ? holds<std::int16_t>(*given) : holds<std::uint16_t>(*given))) {
    throw Failure(shown + ": cannot take --nodata " + std::to_string(*given) +
                  ": its samples run from " +
                  (is_signed ? range_of<std::int16_t>() : range_of<std::uint16_t>()));
  }
  return nodata_of(file, given);
}

}  // namespace gridkit

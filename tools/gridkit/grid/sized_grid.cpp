#include "tools/gridkit/grid/sized_grid.h"

namespace gridkit {

namespace {

// Flipping the top bit of a 16-bit word adds 32768 to it as unsigned, and takes 32768 from it
// read as signed: the one step both directions of a type change take.
constexpr std::uint16_t SIGN_BIT = 0x8000;

}  // namespace

SizedGrid::SizedGrid(GridSize size, SampleType type)
    : size_(checked_grid_size(static_cast<std::uint64_t>(size.width),
                              static_cast<std::uint64_t>(size.height))),
      type_(type),
      words_(size_.cells()) {}

std::int32_t SizedGrid::value(std::size_t cell) const {
  const std::uint16_t word = words_[cell];
  return type_ == SampleType::int16 ? std::int32_t{static_cast<std::int16_t>(word)}
                                    : std::int32_t{word};
}

void SizedGrid::convert_to(SampleType type) {
  if (type == type_) return;
  for (std::uint16_t& word : words_) word ^= SIGN_BIT;
  type_ = type;
}

}  // namespace gridkit

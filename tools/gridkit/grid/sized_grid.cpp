#include "tools/gridkit/grid/sized_grid.h"

#include <cstring>
#include <string>

#include "tools/gridkit/failure.h"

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

SizedGrid from_tool_grid(const gridsmooth::Grid& grid) {
  SizedGrid sized({gridsmooth::GRID_SIDE, gridsmooth::GRID_SIDE}, SampleType::int16);
  std::memcpy(sized.words().data(), grid.cells, sizeof grid.cells);
  return sized;
}

std::unique_ptr<gridsmooth::Grid> to_tool_grid(SizedGrid grid) {
  if (grid.size() != GridSize{gridsmooth::GRID_SIDE, gridsmooth::GRID_SIDE}) {
    throw Failure("a grid of " + std::to_string(grid.width()) + " x " +
                  std::to_string(grid.height()) + " is not the tool's 1024 x 1024 grid");
  }
  grid.convert_to(SampleType::int16);
  auto tool_grid = std::make_unique<gridsmooth::Grid>();
  std::memcpy(tool_grid->cells, grid.words().data(), sizeof tool_grid->cells);
  return tool_grid;
}

}  // namespace gridkit

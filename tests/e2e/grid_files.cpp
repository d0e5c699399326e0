/*
 * Builds pseudo-random grid images from a seed and works out the smoothed image expected for an
 * input. The expected result goes through the shared source_grid and result_grid, so a call
 * overwrites what the previous one left there.
 */
#include "tests/e2e/grid_files.h"

#include <random>

#include "grid/grid.h"

namespace gridsmooth::testing {
namespace {

std::int16_t sample_at(const std::string& bytes, std::int32_t index) {
  // Samples are stored low byte first. The unsigned casts prevent sign extension: bytes FE 01 give
  // 0x01FE = 510, while a signed low byte would give -2.
  const auto low = static_cast<std::uint8_t>(bytes[2 * index]);
  const auto high = static_cast<std::uint8_t>(bytes[2 * index + 1]);
  return static_cast<std::int16_t>(low | high << 8);
}

void put_sample(std::string& bytes, std::int32_t index, std::int32_t value) {
  bytes[2 * index] = static_cast<char>(value & 0xFF);
  bytes[2 * index + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string random_grid_bytes(std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  std::string bytes(GRID_BYTES, '\0');
  for (std::int32_t i = 0; i < GRID_CELLS; ++i) put_sample(bytes, i, sample(generator));
  return bytes;
}

std::string smoothed_bytes(const std::string& input) {
  for (std::int32_t i = 0; i < GRID_CELLS; ++i) source_grid.cells[i] = sample_at(input, i);
  smooth_cell_by_cell(result_grid);
  std::string output(GRID_BYTES, '\0');
  for (std::int32_t i = 0; i < GRID_CELLS; ++i) put_sample(output, i, result_grid.cells[i]);
  return output;
}

}  // namespace gridsmooth::testing

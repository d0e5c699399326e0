// Writes a sample grid file: a deterministic pattern of ramps, a checkerboard patch and a
// single spike, so that one smoothing pass visibly changes it.
//   make_grid OUTPUT
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int SIDE = 1024;

std::int16_t sample(int column, int row) {
  if (column == 512 && row == 512) return 32767;
  if (column < 64 && row < 64) return ((column + row) % 2 == 0) ? 1000 : -1000;
  return static_cast<std::int16_t>((column * 31 + row * 17) % 4096 - 2048);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_grid OUTPUT\n");
    return 2;
  }
  // The file is little-endian whatever the host: write the bytes explicitly.
  std::vector<char> bytes;
  bytes.reserve(2 * SIDE * SIDE);
  for (int row = 0; row < SIDE; ++row) {
    for (int column = 0; column < SIDE; ++column) {
      const auto value = static_cast<std::uint16_t>(sample(column, row));
      bytes.push_back(static_cast<char>(value & 0xFF));
      bytes.push_back(static_cast<char>(value >> 8));
    }
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::fprintf(stderr, "make_grid: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

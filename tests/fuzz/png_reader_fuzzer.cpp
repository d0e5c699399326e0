// gridkit's PNG reader, and `gridkit convert` of a PNG file, on arbitrary bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/grid_reader_check.h"
#include "tools/gridkit/formats/sample_codes.h"

namespace {

constexpr std::size_t SIGNATURE_BYTES = 8;
constexpr std::size_t CHUNK_FRAME_BYTES = 12;  // length, type, CRC

// Each whole chunk's CRC set to match its type and data.
void mend_chunk_crcs(std::uint8_t* data, std::size_t size) {
  std::size_t at = SIGNATURE_BYTES;
  while (at <= size && size - at >= CHUNK_FRAME_BYTES) {
    const std::uint32_t length = (std::uint32_t{gridkit::load_big_endian(&data[at])} << 16) |
                                 gridkit::load_big_endian(&data[at + 2]);
    if (length > size - at - CHUNK_FRAME_BYTES) return;
    const std::uint32_t crc = crc32(0, &data[at + 4], 4 + length);
    std::uint8_t* stored = &data[at + 8 + length];
    gridkit::store_big_endian(static_cast<std::uint16_t>(crc >> 16), stored);
    gridkit::store_big_endian(static_cast<std::uint16_t>(crc & 0xFFFF), stored + 2);
    at += CHUNK_FRAME_BYTES + length;
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

// A PNG with a wrong CRC is refused before anything in its chunk is looked at, and a mutation
// seldom leaves one right: mended after every mutation, they let mutations reach the header,
// the image data and the chunk layout. Seeds with wrong CRCs keep the refusal itself covered.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int /*seed*/) {
  const std::size_t mutated = LLVMFuzzerMutate(data, size, max_size);
  mend_chunk_crcs(data, mutated);
  return mutated;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gridsmooth::testing::check_grid_reader(gridkit::GridFormat::png, {data, size});
  return 0;
}

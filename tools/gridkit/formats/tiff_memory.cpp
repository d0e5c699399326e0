/*
 * Gives libtiff its byte streams in memory and keeps each stream together with the client that
 * uses it. The streams sit behind pointers, so their addresses hold when a TiffMemory moves.
 */
#include "tools/gridkit/formats/tiff_memory.h"

#include <algorithm>
#include <cstring>

namespace gridkit {

namespace {

std::size_t copy_from(ByteView bytes, std::uint64_t& position, std::span<std::uint8_t> into) {
  // A seek may have gone past the end; without this test the subtraction below would wrap.
  if (position >= bytes.size()) return 0;
  const auto length = std::min<std::uint64_t>(into.size(), bytes.size() - position);
  std::memcpy(into.data(), bytes.data() + position, length);
  position += length;
  return length;
}

}  // namespace

std::size_t MemoryInput::read(std::span<std::uint8_t> into) {
  return copy_from(bytes_, position_, into);
}

void MemoryOutput::write(ByteView bytes) {
  const std::uint64_t end = position_ + bytes.size();
  if (end > bytes_.size()) bytes_.resize(end);
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + std::ptrdiff_t(position_));
  position_ = end;
}

std::size_t MemoryOutput::read(std::span<std::uint8_t> into) {
  return copy_from(bytes_, position_, into);
}

TiffMemory TiffMemory::reading(ByteView bytes) {
  auto input = std::make_unique<MemoryInput>(bytes);
  TiffClient client = TiffClient::reading(*input);
  return TiffMemory(std::move(input), nullptr, std::move(client));
}

TiffMemory TiffMemory::writing(bool bigtiff) {
  auto output = std::make_unique<MemoryOutput>();
  TiffClient client = TiffClient::writing(*output, bigtiff);
  return TiffMemory(nullptr, std::move(output), std::move(client));
}

Bytes TiffMemory::finish() {
  // Closing comes first because it can still write into the output. Only an object made by writing
  // has one, and its bytes can be taken once.
  client_.close_written();
  return std::move(*output_).taken();
}

}  // namespace gridkit

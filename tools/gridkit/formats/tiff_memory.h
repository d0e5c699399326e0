// libtiff on bytes in memory instead of a file: a TIFF read from bytes held whole, and one
// written whole into bytes.
#pragma once

#include <memory>

#include "tools/gridkit/formats/tiff_client.h"

namespace gridkit {

// Bytes held elsewhere, read as a stream that seeks.
class MemoryInput final : public ByteInput {
 public:
  explicit MemoryInput(ByteView bytes) : bytes_(bytes) {}
  std::size_t read(std::span<std::uint8_t> into) override;
  std::optional<std::uint64_t> size() const override { return bytes_.size(); }
  void seek(std::uint64_t offset) override { position_ = offset; }

 private:
  ByteView bytes_;
  std::uint64_t position_ = 0;
};

// Bytes gathered in memory, written and read back as a new file is.
class MemoryOutput final : public ByteOutput {
 public:
  void write(ByteView bytes) override;
  bool seeks() const override { return true; }
  void seek(std::uint64_t offset) override { position_ = offset; }
  std::size_t read(std::span<std::uint8_t> into) override;
  Bytes taken() && { return std::move(bytes_); }

 private:
  Bytes bytes_;
  std::uint64_t position_ = 0;
};

class TiffMemory {
 public:
  // A TIFF read from `bytes`, which must outlive it; throws FormatRefusal with libtiff's reason
  // when they are not one.
  static TiffMemory reading(ByteView bytes);
  // An empty TIFF to write into, BigTIFF or classic; `finish` gives its bytes.
  static TiffMemory writing(bool bigtiff = false);

  TIFF* tiff() const { return client_.tiff(); }
  const TiffClient& client() const { return client_; }

  // Writes what is pending, closes the TIFF and gives its bytes; throws Failure if libtiff
  // reported an error on the way.
  Bytes finish();

 private:
  TiffMemory(std::unique_ptr<MemoryInput> input, std::unique_ptr<MemoryOutput> output,
             TiffClient client)
      : input_(std::move(input)), output_(std::move(output)), client_(std::move(client)) {}

  std::unique_ptr<MemoryInput> input_;
  std::unique_ptr<MemoryOutput> output_;
  TiffClient client_;
};

}  // namespace gridkit

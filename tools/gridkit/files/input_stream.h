// An input read in pieces from a file, a device, a pipe or standard input (`-`), remembered as
// an input as read_input remembers one.
#pragma once

#include <optional>
#include <string>

#include "tools/gridkit/byte_streams.h"
#include "tools/gridkit/files/descriptor.h"

namespace gridkit {

class InputStream final : public ByteInput {
 public:
  explicit InputStream(const std::string& name);

  const std::string& name() const { return name_; }
  const std::string& shown() const { return shown_; }

  std::size_t read(std::span<std::uint8_t> into) override;
  std::optional<std::uint64_t> size() const override { return size_; }
  void seek(std::uint64_t offset) override;

 private:
  std::string name_;
  std::string shown_;
  std::optional<Descriptor> opened_;  // none for a descriptor named by the user
  int fd_ = -1;
  std::optional<std::uint64_t> size_;  // of a regular file
};

}  // namespace gridkit

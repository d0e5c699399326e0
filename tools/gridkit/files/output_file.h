// Writing an output whole. A descriptor (`-` for standard output, /dev/stdout, /dev/fd/N) is
// written through at its offset; an existing device or named pipe is written to directly; a
// regular file, or a new one, is replaced by a new file that gets its name only once whole.
#pragma once

#include <optional>
#include <string>

#include "tools/gridkit/byte_streams.h"
#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/new_file.h"
#include "tools/gridkit/files/outputs_synced_together.h"

namespace gridkit {

// Whether an output may replace a file read as an input: a grid made from that input may, a
// picture of it may not.
enum class OverAnInput { allowed, refused };

// The replacement keeps the old file's permission bits but never its set-id or sticky bits, and
// belongs to whoever runs gridkit. An existing file its user could not write is refused, so is
// a symbolic link to nothing. With `together`, a replacement is left to it to be synced and
// named with the batch's other outputs, where the file system has files without a name.
void write_output(const std::string& name, ByteView bytes, OverAnInput over_an_input,
                  OutputsSyncedTogether* together = nullptr);

// Where an output's bytes go once its name is resolved and checked.
struct OutputDestination {
  enum Kind { descriptor, device, new_file } kind;
  int fd;                 // of a descriptor
  std::string path;       // a device's name, or the folder of a new file
  std::string file_name;  // of a new file in its folder
  mode_t mode;            // of a new file
  std::string shown;
};

// An output written in pieces, as write_output writes it whole: a new file that replaces one
// only when committed, and leaves nothing otherwise; a descriptor or a device written through.
class OutputStream final : public ByteOutput {
 public:
  OutputStream(const std::string& name, OverAnInput over_an_input);
  ~OutputStream() override;

  void write(ByteView bytes) override;
  bool seeks() const override;
  void seek(std::uint64_t offset) override;
  std::size_t read(std::span<std::uint8_t> into) override;
  // Once every byte is written: the new file synced and named.
  void commit();

 private:
  int descriptor() const;

  OutputDestination to_;
  std::optional<Descriptor> device_;
  std::optional<NewFile> file_;
};

}  // namespace gridkit

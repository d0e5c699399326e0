// Writing an output whole. A descriptor (`-` for standard output, /dev/stdout, /dev/fd/N) is
// written through at its offset; an existing device or named pipe is written to directly; a
// regular file, or a new one, is replaced by a new file that gets its name only once whole.
#pragma once

#include <string>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/files/outputs_named_together.h"

namespace gridkit {

// Whether an output may replace a file read as an input: a grid made from that input may, a
// picture of it may not.
enum class OverAnInput { allowed, refused };

// The replacement keeps the old file's permission bits but never its set-id or sticky bits, and
// belongs to whoever runs gridkit. An existing file its user could not write is refused, so is
// a symbolic link to nothing. With `together`, a replacement is left to it to be synced and
// named with the batch's other outputs, where the file system has files without a name.
void write_output(const std::string& name, ByteView bytes, OverAnInput over_an_input,
                  OutputsNamedTogether* together = nullptr);

}  // namespace gridkit

// Names that stand for a descriptor this process already holds: `-`, and the links of
// /proc/self/fd that /dev/stdout, /dev/fd/N and their like lead to. Such a name is read or
// written through its descriptor, at the descriptor's offset; opening it again would start a
// regular file over, and renaming onto it would replace the file the caller had opened.
#pragma once

#include <optional>
#include <string>

namespace gridkit {

inline constexpr int STANDARD_INPUT = 0;
inline constexpr int STANDARD_OUTPUT = 1;

// `-` is `standard_stream`; a chain of symbolic links ending in one of this process's
// descriptor links is that descriptor.
std::optional<int> named_descriptor(const std::string& name, int standard_stream);

// How messages name a file: `-` by the stream it stands for.
std::string shown_name(const std::string& name, int standard_stream);

}  // namespace gridkit

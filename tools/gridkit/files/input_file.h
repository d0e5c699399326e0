// Reading an input whole, from a file, a device, a pipe or standard input (`-`). Every regular
// file read is remembered by its device and inode, so that an output can tell whether it would
// replace one of the inputs, under whatever name.
#pragma once

#include <string>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/files/file_location.h"

namespace gridkit {

// Refuses inputs larger than any grid file could be (a device such as /dev/zero never ends):
// the largest grid's samples, and room for a header or a format's overhead.
inline constexpr std::size_t LARGEST_INPUT = GRID_BYTE_LIMIT + GRID_BYTE_LIMIT / 64;

struct InputFile {
  std::string name;   // as the user gave it, for telling a format by its extension
  std::string shown;  // for messages: "standard input" for `-`
  Bytes bytes;
};

InputFile read_input(const std::string& name);

// Remembers the file open as `fd` as an input, if it is a regular file.
void remember_input(int fd);

// True when a regular file of that identity has been read as an input.
bool is_an_input(const FileIdentity& file);

}  // namespace gridkit

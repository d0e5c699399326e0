// Reading an input whole, from a file, a device, a pipe or standard input (`-`). Every regular
// file read is remembered by its device and inode, so that an output can tell whether it would
// replace one of the inputs, under whatever name.
#pragma once

#include <string>

#include "tools/gridkit/bytes.h"
#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/file_location.h"

namespace gridkit {

struct InputFile {
  std::string name;   // as the user gave it, for telling a format by its extension
  std::string shown;  // for messages: "standard input" for `-`
  Bytes bytes;
};

// LARGEST_INPUT bytes, whatever the input's first bytes.
InputLimit any_grid_file();

// The input whole; one over its limit is refused (see read_all).
InputFile read_input(const std::string& name, const InputLimit& limit = any_grid_file());

// Remembers the file open as `fd` as an input, if it is a regular file.
void remember_input(int fd);

// True when a regular file of that identity has been read as an input.
bool is_an_input(const FileIdentity& file);

}  // namespace gridkit

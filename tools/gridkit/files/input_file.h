// Reading an input whole, from a file, a device, a pipe or standard input (`-`). Every regular
// file read is remembered by its device and inode, so that an output can tell whether it would
// replace one of the inputs, under whatever name.
#pragma once

#include <functional>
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

// Opens the input, remembers it as read_input does, and hands it to `read` with its name for
// messages, to be read in whatever way suits it.
void read_input_with(const std::string& name,
                     const std::function<void(int fd, const std::string& shown)>& read);

// Remembers the file open as `fd` as an input, if it is a regular file.
void remember_input(int fd);

// True when a regular file of that identity has been read as an input.
bool is_an_input(const FileIdentity& file);

}  // namespace gridkit

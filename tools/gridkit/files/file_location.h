// Where a name leads, taken once: the path at the end of its symbolic links and the file found
// there. A batch takes it for every input and output before it writes anything, so that two
// names of one file are known as one whatever the batch then replaces.
#pragma once

#include <sys/types.h>

#include <compare>
#include <filesystem>
#include <optional>
#include <string>

namespace gridkit {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  auto operator<=>(const FileIdentity&) const = default;
};

struct FileLocation {
  std::filesystem::path path;  // absolute, without links, dots or repeated separators
  bool exists = false;
  std::optional<FileIdentity> regular_file;  // the regular file there, if it is one

  // True when writing to the name replaces the file there or makes a new one, as it does for
  // all but devices, pipes and the like, which are written to where they are.
  bool is_replaced() const { return !exists || regular_file.has_value(); }
};

FileLocation locate(const std::string& name);

}  // namespace gridkit

#include "tools/gridkit/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/named_descriptor.h"

namespace gridkit {

namespace {

// One run reads a handful of files, each remembered once.
std::vector<FileIdentity>& inputs_read() {
  static std::vector<FileIdentity> inputs;
  return inputs;
}

void remember_if_regular(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return;
  const FileIdentity identity{file.st_dev, file.st_ino};
  if (!is_an_input(identity)) inputs_read().push_back(identity);
}

Bytes read_descriptor(int fd, const std::string& shown) {
  remember_if_regular(fd);
  return read_all(fd, LARGEST_INPUT, shown);
}

}  // namespace

InputFile read_input(const std::string& name) {
  const std::string shown = shown_name(name, STANDARD_INPUT);
  if (const std::optional<int> held = named_descriptor(name, STANDARD_INPUT)) {
    return {name, shown, read_descriptor(*held, shown)};
  }
  Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) fail(shown, "cannot open", errno);
  return {name, shown, read_descriptor(file.get(), shown)};
}

bool is_an_input(const FileIdentity& file) {
  return std::ranges::find(inputs_read(), file) != inputs_read().end();
}

}  // namespace gridkit

#include "tools/gridkit/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/standard_descriptors.h"

namespace gridkit {

namespace {

// Every file read, remembered once; a batch reads from many threads.
struct InputsRead {
  std::mutex lock;
  std::set<std::pair<dev_t, ino_t>> files;
};

InputsRead& inputs_read() {
  static InputsRead inputs;
  return inputs;
}

}  // namespace

void remember_input(int fd) {
  struct stat file {};
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return;
  InputsRead& inputs = inputs_read();
  const std::scoped_lock held(inputs.lock);
  inputs.files.emplace(file.st_dev, file.st_ino);
}

namespace {

Bytes read_descriptor(int fd, const std::string& shown) {
  remember_input(fd);
  return read_all(fd, LARGEST_INPUT, shown);
}

}  // namespace

InputFile read_input(const std::string& name) {
  const std::string shown = shown_name(name, STANDARD_INPUT);
  if (const std::optional<int> held = named_descriptor(name, STANDARD_INPUT)) {
    if (was_closed_at_start(*held)) fail(shown, "cannot read", EBADF);
    return {name, shown, read_descriptor(*held, shown)};
  }
  Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) fail(shown, "cannot open", errno);
  return {name, shown, read_descriptor(file.get(), shown)};
}

bool is_an_input(const FileIdentity& file) {
  InputsRead& inputs = inputs_read();
  const std::scoped_lock held(inputs.lock);
  return inputs.files.contains({file.device, file.inode});
}

}  // namespace gridkit

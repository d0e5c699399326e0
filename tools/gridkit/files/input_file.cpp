/*
 * Reads an input from a descriptor already held or from a file opened by name, and records each
 * regular file's identity before its bytes are read. is_an_input() answers from that record, which
 * the whole process shares under one lock, so it knows only the inputs reached so far.
 */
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
  // Device and inode name the file itself, so two paths to it, hard links included, make one
  // entry.
  inputs.files.emplace(file.st_dev, file.st_ino);
}

InputLimit any_grid_file() {
  // No first bytes are asked for, as the bound is the same whatever the input holds.
  return {0, [](ByteView) {
            return InputBound{LARGEST_INPUT,
                              ", the most gridkit reads whole; a larger grid is read in bands of "
                              "rows, from a file that seeks"};
          }};
}

void read_input_with(const std::string& name,
                     const std::function<void(int fd, const std::string& shown)>& read) {
  const std::string shown = shown_name(name, STANDARD_INPUT);
  if (const std::optional<int> held = named_descriptor(name, STANDARD_INPUT)) {
    if (was_closed_at_start(*held)) fail(shown, "cannot read", EBADF);
    remember_input(*held);
    // Not wrapped in a Descriptor, which would close a descriptor that was not opened here.
    return read(*held, shown);
  }
  Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) fail(shown, "cannot open", errno);
  remember_input(file.get());
  read(file.get(), shown);
}

InputFile read_input(const std::string& name, const InputLimit& limit) {
  InputFile input{name, shown_name(name, STANDARD_INPUT), {}};
  read_input_with(
      name, [&](int fd, const std::string& shown) { input.bytes = read_all(fd, limit, shown); });
  return input;
}

bool is_an_input(const FileIdentity& file) {
  InputsRead& inputs = inputs_read();
  const std::scoped_lock held(inputs.lock);
  return inputs.files.contains({file.device, file.inode});
}

}  // namespace gridkit

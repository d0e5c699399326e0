/*
 * Gives piecewise reading over a single descriptor, either one the process already holds or one
 * opened here. The constructor settles which, records it as an input and decides whether a size
 * can be promised.
 */
#include "tools/gridkit/files/input_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/standard_descriptors.h"

namespace gridkit {

InputStream::InputStream(const std::string& name)
    : name_(name), shown_(shown_name(name, STANDARD_INPUT)) {
  // A held descriptor is used as it stands and opened_ stays empty, since the stream did not open
  // it.
  if (const std::optional<int> held = named_descriptor(name, STANDARD_INPUT)) {
    if (was_closed_at_start(*held)) fail(shown_, "cannot read", EBADF);
    fd_ = *held;
  } else {
    opened_.emplace(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    fd_ = opened_->get();
    if (fd_ < 0) fail(shown_, "cannot open", errno);
  }
  remember_input(fd_);
  struct stat file {};
  // A descriptor of a regular file is read from its start, as a file named is.
  if (::fstat(fd_, &file) == 0 && S_ISREG(file.st_mode) && ::lseek(fd_, 0, SEEK_CUR) == 0) {
    // Set only at offset 0: with 100 of 500 bytes already consumed, st_size would overstate what
    // is left.
    size_ = static_cast<std::uint64_t>(file.st_size);
  }
}

std::size_t InputStream::read(std::span<std::uint8_t> into) { return read_some(fd_, into, shown_); }

void InputStream::seek(std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) fail(shown_, "cannot read", errno);
}

}  // namespace gridkit

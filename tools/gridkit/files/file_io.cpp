/*
 * Reads a whole file into memory, and writes one so that a regular file is swapped in a single
 * step. write_file looks at what the path names: a regular file or a new name goes through
 * replace_file, which fills a temporary file beside the target and renames it over, while devices
 * and pipes are written in place. Failures carry the path as the caller gave it, and Descriptor
 * closes the file when an exception cuts the work short.
 */
#include "tools/gridkit/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace gridkit {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what, int error) {
  throw Failure(path + ": " + what + ": " + std::strerror(error));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    // A negative number means there is nothing to close: the open failed, or close() has already
    // given the descriptor up.
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that a failing close can be reported.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

void write_all(int fd, ByteView bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so each round goes on from `done`.
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) fail(path, "cannot write", errno);
    done += static_cast<std::size_t>(written);
  }
}

mode_t new_file_mode() {
  // The mask can only be read by setting it, hence the second call to put it back. A mask of 022
  // gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The final name after symbolic links, so that a link keeps pointing where it did.
std::string replaced_path(const std::string& path) {
  std::error_code unresolved;
  const auto target = std::filesystem::canonical(path, unresolved);
  return unresolved ? path : target.string();
}

void replace_file(const std::string& path, ByteView bytes, mode_t mode) {
  const std::string target = replaced_path(path);
  const auto folder = std::filesystem::path(target).parent_path();
  // `data/a.png` gets `data/.a.png.gridkit-XXXXXX`. It shares the target's folder because rename
  // cannot cross file systems, and mkstemp needs the six X's at the end, which it overwrites with
  // the name it picked.
  auto hidden_beside = folder / ".";
  hidden_beside += std::filesystem::path(target).filename();
  hidden_beside += ".gridkit-XXXXXX";
  std::string temporary = hidden_beside.string();
  Descriptor file(::mkstemp(temporary.data()));
  if (file.get() < 0) fail(path, "cannot create a file beside it", errno);
  try {
    // mkstemp creates the file for its owner alone, so the wanted mode is set explicitly.
    if (::fchmod(file.get(), mode) != 0) fail(path, "cannot set permissions", errno);
    write_all(file.get(), bytes, path);
    // Flushed and closed before the rename, so that an error in either still leaves the old file
    // in place.
    if (::fsync(file.get()) != 0) fail(path, "cannot write", errno);
    if (file.close() != 0) fail(path, "cannot write", errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail(path, "cannot replace", errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

void write_device(const std::string& path, ByteView bytes) {
  // Neither O_CREAT nor O_TRUNC: the device or pipe must already exist and is written as it is.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (file.get() < 0) fail(path, "cannot open", errno);
  write_all(file.get(), bytes, path);
  if (file.close() != 0) fail(path, "cannot write", errno);
}

// A link whose target is missing is left alone: renaming over it would replace the link itself,
// and a link such as /dev/stdout with standard output closed names nothing one could create.
bool is_link(const std::string& path) {
  struct stat link {};
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

}  // namespace

Bytes read_file(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) fail(path, "cannot open", errno);
  Bytes bytes;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(path, "cannot read", errno);
    if (got == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + got);
    // Checked after each chunk, so an endless input stops at most one chunk past the limit;
    // exactly the limit is accepted.
    if (bytes.size() > LARGEST_INPUT) {
      throw Failure(path + ": more than " + std::to_string(LARGEST_INPUT) +
                    " bytes; no grid file is this large");
    }
  }
}

void write_file(const std::string& path, ByteView bytes) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) {
    // stat follows links, so a dangling one reports ENOENT just as a missing file does, and
    // is_link tells the two apart.
    if (errno != ENOENT || is_link(path)) fail(path, "cannot write", errno);
    return replace_file(path, bytes, new_file_mode());
  }
  // No call has failed here, so the reason is supplied by hand.
  if (S_ISDIR(existing.st_mode)) fail(path, "cannot write", EISDIR);
  if (!S_ISREG(existing.st_mode)) return write_device(path, bytes);
  replace_file(path, bytes, existing.st_mode & 07777);
}

}  // namespace gridkit

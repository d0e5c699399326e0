/*
 * Resolves an output name to a descriptor, a device or a new file, then sends the bytes there.
 * Both write_output and OutputStream go through resolve_output first, so an output is refused
 * before any of its bytes are written. A new file is filled apart from its final name and takes it
 * in a last step: at once, in a batch's shared round, or on commit.
 */
#include "tools/gridkit/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "tools/gridkit/files/descriptor.h"
#include "tools/gridkit/files/input_file.h"
#include "tools/gridkit/files/named_descriptor.h"
#include "tools/gridkit/files/new_file.h"
#include "tools/gridkit/files/standard_descriptors.h"
#include "tools/gridkit/files/symbolic_links.h"

namespace gridkit {

namespace {

namespace fs = std::filesystem;

constexpr mode_t PERMISSION_BITS = 0777;

// The mask can only be read by setting it: it is read once, before threads of a batch could see
// it set to 0 for a moment.
mode_t read_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

mode_t new_file_mode() {
  // A function-local static is initialised once even when threads race to it. With a mask of 022
  // the mode is 0666 & ~022 = 0644.
  static const mode_t mask = read_umask();
  return 0666 & ~mask;
}

void refuse_replacing_an_input(const struct stat& file, OverAnInput over_an_input,
                               const std::string& shown) {
  // Inputs are matched by device and inode, so a hard link or another path to the same file is
  // recognised too.
  if (over_an_input == OverAnInput::refused && S_ISREG(file.st_mode) &&
      is_an_input({file.st_dev, file.st_ino})) {
    throw Failure(shown + ": is an input of this command; only a grid made from it may replace it");
  }
}

void check_descriptor(int fd, OverAnInput over_an_input, const std::string& shown) {
  if (was_closed_at_start(fd)) fail(shown, "cannot write", EBADF);
  struct stat file {};
  if (::fstat(fd, &file) != 0) fail(shown, "cannot write", errno);
  refuse_replacing_an_input(file, over_an_input, shown);
  if (fd == STANDARD_OUTPUT) std::fflush(stdout);  // what was printed comes first
}

Descriptor open_device(const std::string& name) {
  // Without O_CREAT, a device that has gone since it was examined gives an error, not a regular
  // file in its place. O_NOCTTY keeps a terminal from becoming the controlling one.
  Descriptor file(::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) fail(name, "cannot open", errno);
  return file;
}

// The folder and name to replace: the final target of any symbolic links, so that a link keeps
// pointing where it did.
OutputDestination replacement(const fs::path& path, mode_t mode, const std::string& shown) {
  std::error_code unresolved;
  // A file yet to be made has nothing to resolve, so its path is used as given.
  const fs::path target = fs::exists(path) ? fs::canonical(path, unresolved) : path;
  if (unresolved) fail(shown, "cannot write", unresolved.value());
  if (!target.has_filename()) fail(shown, "cannot write", EISDIR);
  // A bare name such as "a.out" has no parent path, and "." stands for its folder.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  return {OutputDestination::new_file, -1, folder, target.filename().string(), mode, shown};
}

OutputDestination resolve_output(const std::string& name, OverAnInput over_an_input) {
  const std::string shown = shown_name(name, STANDARD_OUTPUT);
  if (const std::optional<int> held = named_descriptor(name, STANDARD_OUTPUT)) {
    check_descriptor(*held, over_an_input, shown);
    return {OutputDestination::descriptor, *held, {}, {}, 0, shown};
  }
  struct stat existing {};
  // stat follows links, so ENOENT covers both a free name and a link to nothing; the link test
  // below tells them apart.
  if (::stat(name.c_str(), &existing) != 0) {
    // A link whose target is missing is left alone: renaming over it would replace the link.
    if (errno != ENOENT || is_symbolic_link(name)) fail(shown, "cannot write", errno);
    return replacement(name, new_file_mode(), shown);
  }
  if (S_ISDIR(existing.st_mode)) fail(shown, "cannot write", EISDIR);
  if (!S_ISREG(existing.st_mode)) return {OutputDestination::device, -1, name, {}, 0, name};
  refuse_replacing_an_input(existing, over_an_input, shown);
  // Renaming over a file needs write permission on its folder only, so the file's own permission
  // has to be asked for. AT_EACCESS asks with the effective ids, as an open would.
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
    fail(shown, "cannot write", errno);
  }
  // An old mode of 04755 becomes 0755.
  return replacement(name, existing.st_mode & PERMISSION_BITS, shown);
}

}  // namespace

void write_output(const std::string& name, ByteView bytes, OverAnInput over_an_input,
                  OutputsSyncedTogether* together) {
  const OutputDestination to = resolve_output(name, over_an_input);
  switch (to.kind) {
    case OutputDestination::descriptor: return write_all(to.fd, bytes, to.shown);
    case OutputDestination::device: {
      Descriptor file = open_device(to.path);
      write_all(file.get(), bytes, to.shown);
      if (file.close() != 0) fail(to.shown, "cannot write", errno);
      return;
    }
    case OutputDestination::new_file:
      if (together != nullptr) {
        std::optional<UnnamedFile> file =
            write_unnamed(to.path, to.file_name, bytes, to.mode, to.shown);
        // With no unnamed file to hand over, nothing has been written yet, and the output is
        // installed by itself below.
        if (file) return together->add(std::move(*file));
      }
      return install_new_file(to.path, to.file_name, bytes, to.mode, to.shown);
  }
}

OutputStream::OutputStream(const std::string& name, OverAnInput over_an_input)
    : to_(resolve_output(name, over_an_input)) {
  if (to_.kind == OutputDestination::device) device_.emplace(open_device(to_.path));
  if (to_.kind == OutputDestination::new_file) {
    file_.emplace(to_.path, to_.file_name, to_.mode, to_.shown);
  }
}

// Destroying the stream does not commit: a new file not yet installed is discarded by NewFile's
// own destructor.
OutputStream::~OutputStream() = default;

int OutputStream::descriptor() const {
  if (file_) return file_->descriptor();
  if (device_) return device_->get();
  // Reached only for a held descriptor; the other two kinds carry -1 here.
  return to_.fd;
}

void OutputStream::write(ByteView bytes) { write_all(descriptor(), bytes, to_.shown); }

// True for a new file alone: a held descriptor is written at its current offset even if it is a
// regular file.
bool OutputStream::seeks() const { return file_.has_value(); }

void OutputStream::seek(std::uint64_t offset) {
  if (::lseek(descriptor(), static_cast<off_t>(offset), SEEK_SET) < 0) {
    fail(to_.shown, "cannot write", errno);
  }
}

std::size_t OutputStream::read(std::span<std::uint8_t> into) {
  // Reads back from the current offset, which writing and seeking share. A new file is opened for
  // both directions, a device for writing only.
  return read_some(descriptor(), into, to_.shown);
}

void OutputStream::commit() {
  if (file_) return file_->install();
  // Closing can report a write error that came late, so its result counts. A held descriptor is
  // left open.
  if (device_ && device_->close() != 0) fail(to_.shown, "cannot write", errno);
}

}  // namespace gridkit

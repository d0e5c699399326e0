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
  static const mode_t mask = read_umask();
  return 0666 & ~mask;
}

void refuse_replacing_an_input(const struct stat& file, OverAnInput over_an_input,
                               const std::string& shown) {
  if (over_an_input == OverAnInput::refused && S_ISREG(file.st_mode) &&
      is_an_input({file.st_dev, file.st_ino})) {
    throw Failure(shown + ": is an input of this command; only a grid made from it may replace it");
  }
}

void write_through(int fd, ByteView bytes, OverAnInput over_an_input, const std::string& shown) {
  if (was_closed_at_start(fd)) fail(shown, "cannot write", EBADF);
  struct stat file {};
  if (::fstat(fd, &file) != 0) fail(shown, "cannot write", errno);
  refuse_replacing_an_input(file, over_an_input, shown);
  if (fd == STANDARD_OUTPUT) std::fflush(stdout);  // what was printed comes first
  write_all(fd, bytes, shown);
}

void write_device(const std::string& name, ByteView bytes) {
  Descriptor file(::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) fail(name, "cannot open", errno);
  write_all(file.get(), bytes, name);
  if (file.close() != 0) fail(name, "cannot write", errno);
}

// The folder and name to replace: the final target of any symbolic links, so that a link keeps
// pointing where it did.
void replace(const fs::path& path, ByteView bytes, mode_t mode, const std::string& shown,
             OutputsNamedTogether* together) {
  std::error_code unresolved;
  const fs::path target = fs::exists(path) ? fs::canonical(path, unresolved) : path;
  if (unresolved) fail(shown, "cannot write", unresolved.value());
  if (!target.has_filename()) fail(shown, "cannot write", EISDIR);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const std::string name = target.filename().string();
  if (together != nullptr) {
    std::optional<UnnamedFile> file = write_unnamed(folder, name, bytes, mode, shown);
    if (file) return together->add(std::move(*file));
  }
  install_new_file(folder, name, bytes, mode, shown);
}

}  // namespace

void write_output(const std::string& name, ByteView bytes, OverAnInput over_an_input,
                  OutputsNamedTogether* together) {
  const std::string shown = shown_name(name, STANDARD_OUTPUT);
  if (const std::optional<int> held = named_descriptor(name, STANDARD_OUTPUT)) {
    return write_through(*held, bytes, over_an_input, shown);
  }
  struct stat existing {};
  if (::stat(name.c_str(), &existing) != 0) {
    // A link whose target is missing is left alone: renaming over it would replace the link.
    if (errno != ENOENT || is_symbolic_link(name)) fail(shown, "cannot write", errno);
    return replace(name, bytes, new_file_mode(), shown, together);
  }
  if (S_ISDIR(existing.st_mode)) fail(shown, "cannot write", EISDIR);
  if (!S_ISREG(existing.st_mode)) return write_device(name, bytes);
  refuse_replacing_an_input(existing, over_an_input, shown);
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
    fail(shown, "cannot write", errno);
  }
  replace(name, bytes, existing.st_mode & PERMISSION_BITS, shown, together);
}

}  // namespace gridkit

#include "tools/gridkit/files/file_location.h"

#include <sys/stat.h>

#include <system_error>

#include "tools/gridkit/files/symbolic_links.h"

namespace gridkit {

namespace fs = std::filesystem;

namespace {

// The folders on the way may be links too: they are resolved as far as they exist.
fs::path without_links(const fs::path& path) {
  std::error_code unresolved;
  const fs::path absolute = fs::absolute(path, unresolved);
  if (unresolved) return path.lexically_normal();
  const fs::path resolved = fs::weakly_canonical(absolute, unresolved);
  return unresolved ? absolute.lexically_normal() : resolved;
}

}  // namespace

FileLocation locate(const std::string& name) {
  FileLocation location{without_links(follow_links(name)), false, std::nullopt};
  struct stat file {};
  location.exists = ::stat(location.path.c_str(), &file) == 0;
  if (location.exists && S_ISREG(file.st_mode)) {
    location.regular_file = FileIdentity{file.st_dev, file.st_ino};
  }
  return location;
}

}  // namespace gridkit

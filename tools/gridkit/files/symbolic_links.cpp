#include "tools/gridkit/files/symbolic_links.h"

#include <sys/stat.h>

#include <system_error>

namespace gridkit {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int MOST_LINKS = 40;

bool is_symbolic_link(const fs::path& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

fs::path follow_links(fs::path path, const std::function<bool(const fs::path&)>& stop_at) {
  for (int hop = 0; hop < MOST_LINKS && is_symbolic_link(path); ++hop) {
    if (stop_at && stop_at(path)) break;
    std::error_code unreadable;
    const fs::path target = fs::read_symlink(path, unreadable);
    if (unreadable) break;
    path = path.parent_path() / target;  // an absolute target replaces the whole path
  }
  return path;
}

}  // namespace gridkit

#include "tools/gridkit/files/named_descriptor.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <system_error>

namespace gridkit {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int MOST_LINKS = 40;

bool is_link(const fs::path& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

fs::path resolved(const fs::path& folder) {
  std::error_code unresolved;
  fs::path path = fs::canonical(folder.empty() ? fs::path(".") : folder, unresolved);
  return unresolved ? fs::path() : path;
}

// True when `folder` is this process's own descriptor folder, by whatever name it was reached.
// Compared as /proc itself resolves them, which holds in any process-id namespace.
bool is_own_descriptor_folder(const fs::path& folder) {
  const fs::path target = resolved(folder);
  return !target.empty() &&
         (target == resolved("/proc/self/fd") || target == resolved("/proc/thread-self/fd"));
}

std::optional<int> descriptor_number(const std::string& text) {
  int number = -1;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end || number < 0) return std::nullopt;
  return number;
}

}  // namespace

std::optional<int> named_descriptor(const std::string& name, int standard_stream) {
  if (name == "-") return standard_stream;
  fs::path path = name;
  for (int hop = 0; hop < MOST_LINKS && is_link(path); ++hop) {
    if (is_own_descriptor_folder(path.parent_path())) {
      return descriptor_number(path.filename().string());
    }
    std::error_code unreadable;
    const fs::path target = fs::read_symlink(path, unreadable);
    if (unreadable) return std::nullopt;
    path = path.parent_path() / target;  // an absolute target replaces the whole path
  }
  return std::nullopt;
}

std::string shown_name(const std::string& name, int standard_stream) {
  if (name != "-") return name;
  return standard_stream == STANDARD_INPUT ? "standard input" : "standard output";
}

}  // namespace gridkit

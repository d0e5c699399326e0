/*
 * Decides whether a file name really means a descriptor already open in this process. The name's
 * symbolic links are followed, the folder of the last link is compared with the process's own
 * descriptor folders, and that link's file name is then parsed as the number.
 */
#include "tools/gridkit/files/named_descriptor.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "tools/gridkit/files/symbolic_links.h"

namespace gridkit {

namespace {

namespace fs = std::filesystem;

fs::path resolved(const fs::path& folder) {
  std::error_code unresolved;
  fs::path path = fs::canonical(folder.empty() ? fs::path(".") : folder, unresolved);
  return unresolved ? fs::path() : path;
}

// True when `folder` is this process's own descriptor folder, by whatever name it was reached.
// Compared as /proc itself resolves them, which holds in any process-id namespace.
bool is_own_descriptor_folder(const fs::path& folder) {
  const fs::path target = resolved(folder);
  // An empty path means unresolved; without this test, two folders that both fail to resolve would
  // compare equal.
  return !target.empty() &&
         (target == resolved("/proc/self/fd") || target == resolved("/proc/thread-self/fd"));
}

std::optional<int> descriptor_number(const std::string& text) {
  int number = -1;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The whole text must be a non-negative number: "12" gives 12, while "12a", "-1" and an empty
  // text give none.
  if (error != std::errc() || stop != end || number < 0) return std::nullopt;
  return number;
}

}  // namespace

std::optional<int> named_descriptor(const std::string& name, int standard_stream) {
  if (name == "-") return standard_stream;
  const auto descriptor_link = [](const fs::path& link) {
    return is_own_descriptor_folder(link.parent_path());
  };
  const fs::path end = follow_links(name, descriptor_link);
  // On Linux /dev/stdout leads to /proc/self/fd/1, which gives 1.
  if (!is_symbolic_link(end) || !descriptor_link(end)) return std::nullopt;
  return descriptor_number(end.filename().string());
}

std::string shown_name(const std::string& name, int standard_stream) {
  if (name != "-") return name;
  return standard_stream == STANDARD_INPUT ? "standard input" : "standard output";
}

}  // namespace gridkit

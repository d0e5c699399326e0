// Chains of symbolic links followed one link at a time, as the kernel follows them, for the
// places that must know where a name ends before anything opens it.
#pragma once

#include <filesystem>
#include <functional>

namespace gridkit {

bool is_symbolic_link(const std::filesystem::path& path);

// The name at the end of the chain of links from `path`: the first that is not a link, cannot
// be read, or is one `stop_at` holds for. Past as many links as the kernel follows, the last.
std::filesystem::path follow_links(
    std::filesystem::path path,
    const std::function<bool(const std::filesystem::path&)>& stop_at = nullptr);

}  // namespace gridkit

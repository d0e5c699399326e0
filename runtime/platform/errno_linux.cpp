// Linux: errno values (EDQUOT, ETXTBSY among them) as the Windows error codes of the same
// situations.
#include "runtime/platform/system_calls_linux.h"

#include <cerrno>
#include <climits>
#include <string>

#include "runtime/platform/raw_system_calls_linux.h"
#include "runtime/platform/windows_errors.h"

namespace gridsmooth {
namespace {

// The folder that would hold `path`: everything before its last name, trailing slashes aside.
std::string parent_folder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const auto slash = folder.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : folder.substr(0, slash);
}

// Where `path` leads once links at its end are followed, so that a dangling link is judged by
// its target's folder. A loop ends at the bound; the failed call has reported it already.
std::string followed_path(std::string path) {
  constexpr int MOST_LINK_HOPS = 40;
  for (int hop = 0; hop < MOST_LINK_HOPS; ++hop) {
    char target[PATH_MAX];
    const ssize_t length =
        restarted(raw_system_calls.readlink, path.c_str(), target, sizeof target);
    if (length <= 0) break;
    const std::string next(target, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : parent_folder(path) + "/" + next;
  }
  return path;
}

// A folder that was removed (a working folder, say) still answers, but with no links left. A
// look that fails for another reason (no memory, an I/O error) shows no missing folder, and the
// entry stays what the failed call said: a missing file.
bool folder_missing(const std::string& folder) {
  struct stat info {};
  if (restarted(raw_system_calls.stat, folder.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR;
  }
  return !S_ISDIR(info.st_mode) || info.st_nlink == 0;
}

std::uint32_t missing_entry_error(const char* path) {
  if (path == nullptr || !folder_missing(parent_folder(followed_path(path)))) {
    return windows_error::FILE_NOT_FOUND;
  }
  return windows_error::PATH_NOT_FOUND;
}

}  // namespace

std::uint32_t windows_error_from_errno(int error, const char* path) {
  switch (error) {
    case ENOENT: return missing_entry_error(path);
    case ENOTDIR:
    // A link loop too: Windows' own 1921 would not fit an exit code.
    case ELOOP: return windows_error::PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return windows_error::ACCESS_DENIED;
    case EAGAIN:
    case EBUSY: return windows_error::SHARING_VIOLATION;
    case EMFILE:
    case ENFILE: return windows_error::TOO_MANY_OPEN_FILES;
    case EBADF: return windows_error::INVALID_HANDLE;
    case ENOMEM: return windows_error::NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return windows_error::DISK_FULL;
    case ENAMETOOLONG: return windows_error::FILENAME_EXCED_RANGE;
    case EINVAL: return windows_error::INVALID_PARAMETER;
    case EEXIST: return windows_error::FILE_EXISTS;
    case EFBIG: return windows_error::FILE_TOO_LARGE;
    default: return windows_error::GEN_FAILURE;  // EIO and everything without a closer match
  }
}

}  // namespace gridsmooth

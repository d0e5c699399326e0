#include "runtime/platform/posix_errors.h"

#include <cerrno>
#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gridsmooth {
namespace {

constexpr std::uint32_t WINDOWS_TOO_MANY_OPEN_FILES = 4;
constexpr std::uint32_t WINDOWS_ACCESS_DENIED = 5;
constexpr std::uint32_t WINDOWS_INVALID_HANDLE = 6;
constexpr std::uint32_t WINDOWS_NOT_ENOUGH_MEMORY = 8;
constexpr std::uint32_t WINDOWS_GEN_FAILURE = 31;
constexpr std::uint32_t WINDOWS_FILE_EXISTS = 80;
constexpr std::uint32_t WINDOWS_INVALID_PARAMETER = 87;
constexpr std::uint32_t WINDOWS_DISK_FULL = 112;
constexpr std::uint32_t WINDOWS_FILENAME_TOO_LONG = 206;
constexpr std::uint32_t WINDOWS_FILE_TOO_LARGE = 223;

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
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0) break;
    const std::string next(target, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : parent_folder(path) + "/" + next;
  }
  return path;
}

// A folder that was removed (a working folder, say) still answers, but with no links left.
bool folder_exists(const std::string& folder) {
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_nlink > 0;
}

std::uint32_t missing_entry_error(const char* path) {
  if (path == nullptr || folder_exists(parent_folder(followed_path(path)))) {
    return WINDOWS_FILE_NOT_FOUND;
  }
  return WINDOWS_PATH_NOT_FOUND;
}

}  // namespace

std::uint32_t windows_error_from_errno(int error, const char* path) {
  switch (error) {
    case ENOENT: return missing_entry_error(path);
    case ENOTDIR:
    case ELOOP: return WINDOWS_PATH_NOT_FOUND;  // Windows' own 1921 would not fit an exit code
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return WINDOWS_ACCESS_DENIED;
    case EAGAIN:
    case EBUSY: return WINDOWS_SHARING_VIOLATION;
    case EMFILE:
    case ENFILE: return WINDOWS_TOO_MANY_OPEN_FILES;
    case EBADF: return WINDOWS_INVALID_HANDLE;
    case ENOMEM: return WINDOWS_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return WINDOWS_DISK_FULL;
    case ENAMETOOLONG: return WINDOWS_FILENAME_TOO_LONG;
    case EINVAL: return WINDOWS_INVALID_PARAMETER;
    case EEXIST: return WINDOWS_FILE_EXISTS;
    case EFBIG: return WINDOWS_FILE_TOO_LARGE;
    default: return WINDOWS_GEN_FAILURE;  // EIO and everything without a closer match
  }
}

}  // namespace gridsmooth

#include "tools/gridkit/files/outputs_named_together.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "tools/gridkit/files/descriptor.h"

namespace gridkit {

namespace {

dev_t file_system_of(const UnnamedFile& file) {
  struct stat status {};
  return ::fstat(file.descriptor(), &status) == 0 ? status.st_dev : 0;
}

// One sync for each file system the files lie on. Where it reports an error, each of its files
// is synced alone, so that only those that failed are named as failed.
std::vector<bool> synced(const std::vector<UnnamedFile>& files,
                         const std::function<void(const std::string&)>& failed) {
  std::map<dev_t, bool> whole;  // by file system: its sync succeeded
  std::vector<bool> on_disk;
  for (const UnnamedFile& file : files) {
    const auto [entry, first] = whole.emplace(file_system_of(file), false);
    if (first) entry->second = ::syncfs(file.descriptor()) == 0;
    const bool alone = entry->second || ::fsync(file.descriptor()) == 0;
    if (!alone) failed(file.shown() + ": cannot write: " + std::strerror(errno));
    on_disk.push_back(alone);
  }
  return on_disk;
}

}  // namespace

void OutputsNamedTogether::add(UnnamedFile file) {
  const std::scoped_lock held(lock_);
  files_.push_back(std::move(file));
}

void OutputsNamedTogether::name_all(const std::function<void(const std::string&)>& failed) {
  std::vector<UnnamedFile> files;
  {
    const std::scoped_lock held(lock_);
    files.swap(files_);
  }
  const std::vector<bool> on_disk = synced(files, failed);
  for (std::size_t index = 0; index < files.size(); ++index) {
    if (!on_disk[index]) continue;
    try {
      files[index].name_it();
    } catch (const Failure& failure) {
      failed(failure.what());
    }
  }
}

}  // namespace gridkit

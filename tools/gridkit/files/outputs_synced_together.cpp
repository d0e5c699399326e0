#include "tools/gridkit/files/outputs_synced_together.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "tools/gridkit/files/descriptor.h"

namespace gridkit {

namespace {

dev_t file_system_of(const UnnamedFile& file) {
  struct stat status {};
  return ::fstat(file.descriptor(), &status) == 0 ? status.st_dev : 0;
}

// One sync for each file system the files lie on. Where it reports an error, each of its files
// is synced alone, so that only those that failed are left out.
bool on_disk(const UnnamedFile& file, std::map<dev_t, bool>& synced_file_systems) {
  const auto [entry, first] = synced_file_systems.emplace(file_system_of(file), false);
  if (first) entry->second = ::syncfs(file.descriptor()) == 0;
  return entry->second || ::fsync(file.descriptor()) == 0;
}

}  // namespace

void OutputsSyncedTogether::add(UnnamedFile file) {
  // The disk starts on it now, while the batch goes on, so that the sync of the round waits
  // for little more than the last files. Only a start: a file system that cannot is synced all
  // the same.
  ::sync_file_range(file.descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
  const std::scoped_lock held(lock_);
  files_.push_back(std::move(file));
}

std::vector<UnnamedFile> OutputsSyncedTogether::synced(
    const std::function<void(const std::string&)>& failed) {
  std::vector<UnnamedFile> files;
  {
    const std::scoped_lock held(lock_);
    files.swap(files_);
  }
  std::map<dev_t, bool> synced_file_systems;  // each: its sync succeeded
  std::vector<UnnamedFile> whole;
  for (UnnamedFile& file : files) {
    if (on_disk(file, synced_file_systems)) {
      whole.push_back(std::move(file));
    } else {
      failed(file.shown() + ": cannot write: " + std::strerror(errno));
    }
  }
  return whole;
}

}  // namespace gridkit

// The outputs of a batch, made durable together: each is written whole into a file without a
// name as its grid is done, then one sync of their file system puts them all on disk, and only
// then does each get its name. So a batch pays for the disk once, not once a file, and a crash
// at any moment still leaves every output as it was or whole, never partial.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/gridkit/files/new_file.h"

namespace gridkit {

class OutputsNamedTogether {
 public:
  // Thread-safe; the file waits for `name_all`.
  void add(UnnamedFile file);

  // Syncs and names every file added since the last call; a file that cannot be is left
  // without a name (so it vanishes) and its failure is given to `failed`, one message each.
  void name_all(const std::function<void(const std::string&)>& failed);

 private:
  std::mutex lock_;
  std::vector<UnnamedFile> files_;
};

}  // namespace gridkit

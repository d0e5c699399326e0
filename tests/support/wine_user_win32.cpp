#include "tests/support/wine_user.h"

#include <fstream>
#include <sstream>
#include <string>

namespace gridsmooth::testing {

// The Unix process status is visible through Wine's Z: drive.
bool wine_runs_as_root() {
  std::ifstream status("Z:\\proc\\self\\status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream ids(line.substr(4));
    long real_uid = -1;
    ids >> real_uid;
    return real_uid == 0;
  }
  return false;
}

}  // namespace gridsmooth::testing

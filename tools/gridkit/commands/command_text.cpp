#include <cstdio>

#include "tools/gridkit/commands/commands.h"

namespace gridkit {

int run_command(const ShownText& shown) {
  std::fputs(shown.text.c_str(), stdout);
  return 0;
}

}  // namespace gridkit

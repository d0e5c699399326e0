/*
 * Prints the text asked for and returns status 0.
 */
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/standard_output.h"

namespace gridkit {

int run_command(const ShownText& shown) {
  print(shown.text);
  return 0;
}

}  // namespace gridkit

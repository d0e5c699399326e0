// gridkit: make, convert, smooth, look at and compare the grid files of gridsmooth.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <variant>

#include "tools/gridkit/commands/command_line.h"
#include "tools/gridkit/commands/commands.h"

namespace {

constexpr int EXIT_TROUBLE = 2;

int run(int argc, char** argv) {
  const gridkit::CommandLine command = gridkit::parse_command_line(GRIDKIT_VERSION, argc, argv);
  return std::visit([](const auto& options) { return gridkit::run_command(options); }, command);
}

}  // namespace

int main(int argc, char** argv) {
  // Past `ulimit -f` a write should fail and be cleaned up after, not kill the process and
  // leave its temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  int status = 0;
  try {
    status = run(argc, argv);
  } catch (const std::exception& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "gridkit: %s\n", failure.what());
    return EXIT_TROUBLE;
  }
  // A report that never arrived (a full disk, a closed pipe) is a failure, as for any Unix tool.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "gridkit: standard output: %s\n", std::strerror(errno));
    return EXIT_TROUBLE;
  }
  return status;
}

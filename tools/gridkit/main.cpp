// gridkit: make, convert, smooth, look at and compare the grid files of gridsmooth.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/gridkit/commands/commands.h"

namespace {

constexpr int EXIT_TROUBLE = 2;

}  // namespace

int main(int argc, char** argv) {
  // Past `ulimit -f` a write should fail and be cleaned up after, not kill the process and
  // leave its temporary file behind.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App program(
      "Make, convert, smooth, look at and compare grid files: 1024 x 1024 "
      "signed 16-bit samples, as gridsmooth reads and writes them.",
      "gridkit");
  program.set_version_flag("--version", "gridkit " GRIDKIT_VERSION);
  program.require_subcommand(1);
  int status = 0;
  gridkit::add_make_command(program, status);
  gridkit::add_convert_command(program, status);
  gridkit::add_smooth_command(program, status);
  gridkit::add_preview_command(program, status);
  gridkit::add_diff_command(program, status);
  gridkit::add_stats_command(program, status);
  try {
    program.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version are "errors" with exit code 0; anything else is a usage error.
    return program.exit(error) == 0 ? 0 : EXIT_TROUBLE;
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

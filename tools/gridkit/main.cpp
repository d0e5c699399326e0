// gridkit: make, convert, smooth, look at and compare the grid files of gridsmooth.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <new>
#include <variant>

#include "tools/gridkit/commands/command_line.h"
#include "tools/gridkit/commands/commands.h"
#include "tools/gridkit/commands/failure_report.h"
#include "tools/gridkit/files/standard_descriptors.h"

namespace {

int run(int argc, char** argv) {
  const gridkit::CommandLine command = gridkit::parse_command_line(GRIDKIT_VERSION, argc, argv);
  return std::visit([](const auto& options) { return gridkit::run_command(options); }, command);
}

}  // namespace

int main(int argc, char** argv) {
  gridkit::fill_closed_standard_descriptors();
  // Past `ulimit -f` a write should fail and be cleaned up after, not kill the process and
  // leave its temporary file behind; a reader that goes away is a failed write too, reported
  // like any other instead of killing the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Where no file is at hand: the system's words, as in every other message.
    gridkit::report_failure(std::strerror(ENOMEM));
    return gridkit::EXIT_TROUBLE;
  } catch (const std::exception& failure) {
    gridkit::report_failure(failure.what());
    return gridkit::EXIT_TROUBLE;
  }
}

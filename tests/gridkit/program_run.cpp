#include "tests/gridkit/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace gridkit::testing {

namespace {

// Far above any run here: a program that takes longer hangs, and is killed rather than left
// behind when the test times out.
constexpr int HANG_LIMIT_MS = 60'000;

// True when the child ended within the limit; otherwise it is killed.
bool ended_in_time(pid_t child) {
  const int handle = pidfd_open(child, 0);
  if (handle < 0) return true;  // no way to watch it: wait as before
  pollfd ended{handle, POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&ended, 1, HANG_LIMIT_MS)) < 0 && errno == EINTR) {
  }
  close(handle);
  if (ready != 0) return true;
  kill(child, SIGKILL);
  return false;
}

std::string take_file(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  std::remove(path.c_str());
  return text;
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Outside the folder's listing that the tests check: a hidden pair of files, removed after.
  const std::string output_file = folder + "/.run-stdout";
  const std::string error_file = folder + "/.run-stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // A child starts with SIGPIPE at its default, as from a shell, even where whatever runs the
  // tests ignores it: how a program meets a reader that went away is part of what is tested.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int failed =
      posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program);
  const bool in_time = ended_in_time(child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!in_time) throw std::runtime_error(program + " hung and was killed");
  if (!WIFEXITED(status)) throw std::runtime_error(program + " did not exit");
  return {WEXITSTATUS(status), take_file(output_file), take_file(error_file)};
}

}  // namespace gridkit::testing

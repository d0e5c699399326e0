// Linux (pidfd, posix_spawn_file_actions_addchdir_np): the child-process runner.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "tests/support/program_run.h"

extern char** environ;

namespace gridsmooth::testing {
namespace {

// Far above any run here: a program that takes longer hangs, and is killed rather than left
// behind when the test times out.
constexpr std::chrono::seconds HANG_LIMIT{60};

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe make_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {ends[0], ends[1]};
}

// Sets the child's descriptor 1 up as `output` asks; returns the pipe the parent reads, if any.
Pipe plan_standard_output(posix_spawn_file_actions_t& actions, StandardOutput output) {
  switch (output) {
    case StandardOutput::pipe: {
      Pipe channel = make_pipe();
      posix_spawn_file_actions_adddup2(&actions, channel.write_end, 1);
      return channel;
    }
    case StandardOutput::pipe_without_reader: {
      Pipe channel = make_pipe();
      posix_spawn_file_actions_adddup2(&actions, channel.write_end, 1);
      close(channel.read_end);
      channel.read_end = -1;
      return channel;
    }
    case StandardOutput::closed: posix_spawn_file_actions_addclose(&actions, 1); return {};
    case StandardOutput::full_device:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      return {};
    case StandardOutput::null_device:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      return {};
  }
  return {};
}

// One stream of the child, read as it arrives.
struct Stream {
  int descriptor;
  std::string* text;
};

// Takes what `stream` holds now; at its end (or on an error) closes it and marks it done (-1).
void take_available(Stream& stream) {
  char chunk[65536];
  const ssize_t n = read(stream.descriptor, chunk, sizeof chunk);
  if (n > 0) {
    stream.text->append(chunk, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close(stream.descriptor);
    stream.descriptor = -1;
  }
}

// Reads both streams to their ends while the child runs, both at once so that neither pipe
// fills while the other is waited on. False when the child was still running at the limit;
// it is killed then. `ended` is a descriptor that becomes readable when the child ends.
bool collect(Stream (&streams)[2], int ended) {
  const auto deadline = std::chrono::steady_clock::now() + HANG_LIMIT;
  bool child_ended = ended < 0;  // no way to watch it: its streams' ends tell
  while (streams[0].descriptor >= 0 || streams[1].descriptor >= 0 || !child_ended) {
    pollfd watched[3] = {{streams[0].descriptor, POLLIN, 0},
                         {streams[1].descriptor, POLLIN, 0},
                         {child_ended ? -1 : ended, POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int ready = poll(watched, 3, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (watched[i].revents != 0) take_available(streams[i]);
    }
    if (watched[2].revents != 0) child_ended = true;
  }
  return true;
}

std::uint32_t exit_code_of(int status) {
  return WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                           : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
}

ProgramRun run(const std::string& program, const std::vector<std::string>& arguments,
               StandardOutput output, const std::string& folder) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  Pipe output_channel = plan_standard_output(actions, output);
  Pipe error_channel = make_pipe();
  posix_spawn_file_actions_adddup2(&actions, error_channel.write_end, 2);
  pid_t child = 0;
  // A child starts with SIGPIPE at its default, as from a shell, even where whatever runs the
  // tests ignores it: how a program meets a reader that went away is part of what is tested.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (output_channel.write_end >= 0) close(output_channel.write_end);
  close(error_channel.write_end);
  if (spawned != 0) {
    if (output_channel.read_end >= 0) close(output_channel.read_end);
    close(error_channel.read_end);
    throw std::runtime_error("cannot start " + program);
  }

  ProgramRun result{0, "", ""};
  Stream streams[2] = {{output_channel.read_end, &result.output},
                       {error_channel.read_end, &result.errors}};
  const int ended = pidfd_open(child, 0);
  const bool in_time = collect(streams, ended);
  if (ended >= 0) close(ended);
  // Only a child that has not been reaped can be killed: its pid names no other process yet.
  if (!in_time) kill(child, SIGKILL);
  for (Stream& stream : streams) {
    if (stream.descriptor >= 0) close(stream.descriptor);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!in_time) throw std::runtime_error(program + " hung and was killed");
  result.exit_code = exit_code_of(status);
  return result;
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       StandardOutput output) {
  return run(program, arguments, output, "");
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder) {
  return run(program, arguments, StandardOutput::pipe, folder);
}

ProgramRun run_command_line(const std::string&, const std::string&) {
  throw std::logic_error("a Linux process takes argv, not a command line");
}

}  // namespace gridsmooth::testing

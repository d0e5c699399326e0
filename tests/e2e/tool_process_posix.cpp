/*
 * Starts a program with posix_spawn, captures its standard output and turns its end into an exit
 * code. The calling thread drains the pipe until end of file, then waits, while a watchdog thread
 * kills a child that runs too long. The order at the end matters: wait without reaping, release
 * the watchdog, then reap.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/e2e/tool_process.h"

extern char** environ;

namespace gridsmooth::testing {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe make_pipe() {
  int ends[2];
  // Close-on-exec keeps the pipe's original descriptors out of the child; the dup2 action makes a
  // copy at descriptor 1 that survives exec.
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {ends[0], ends[1]};
}

std::string read_all(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return text;
    }
  }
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
      // Closing the only reading end before the spawn makes the child's first write meet a broken
      // pipe.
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

// Kills the child should it still run after `limit`, so that a hang ends the run (with 128 + 9)
// instead of stalling the test. Released once the child has ended, before it is reaped: a pid
// that is not reaped yet cannot name another process.
class Watchdog {
 public:
  Watchdog(pid_t child, std::chrono::seconds limit)
      : thread_([this, child, limit] {
          std::unique_lock lock(mutex_);
          // The predicate covers a release that comes before this thread starts waiting, as well
          // as spurious wake-ups.
          if (!released_cv_.wait_for(lock, limit, [this] { return released_; })) {
            kill(child, SIGKILL);
          }
        }) {}
  ~Watchdog() { release(); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void release() {
    // A second call, such as the destructor's after an explicit release, finds the thread already
    // joined and does nothing.
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  // Declared last, so the mutex, condition variable and flag are initialized before the thread
  // that uses them starts.
  std::thread thread_;
};

void wait_for_end_unreaped(pid_t child) {
  siginfo_t info{};
  // WNOWAIT leaves the ended child as a zombie, which keeps its pid reserved until waitpid.
  while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
}

}  // namespace

ToolRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                    StandardOutput output) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  Pipe channel = plan_standard_output(actions, output);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy must go before reading: while it is open, read_all would never see end of
  // file.
  if (channel.write_end >= 0) close(channel.write_end);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);

  Watchdog watchdog(child, std::chrono::seconds(30));
  ToolRun run{};
  if (channel.read_end >= 0) {
    run.output = read_all(channel.read_end);
    close(channel.read_end);
  }
  wait_for_end_unreaped(child);
  watchdog.release();
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal is reported as a shell would: SIGKILL, 9, gives 137.
  run.exit_code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                                    : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return run;
}

ToolRun run_command_line(const std::string&, const std::string&) {
  throw std::logic_error("a POSIX process takes argv, not a command line");
}

}  // namespace gridsmooth::testing

// Runs an executable as a child process and collects what it leaves behind: its exit code and
// everything it wrote to standard output and to standard error. A child that is still running
// after a minute hangs: it is killed, and the run throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridsmooth::testing {

struct ProgramRun {
  std::uint32_t exit_code;  // the full code on win32; on Linux the low 8 bits, 128 + a signal
  std::string output;       // standard output, byte for byte
  std::string errors;       // standard error, byte for byte
};

// Where the child's standard output goes. Only `pipe` is available on every system.
enum class StandardOutput { pipe, closed, pipe_without_reader, full_device, null_device };

// Runs `program` with `arguments` as argv[1..] (on win32: each argument written as one quoted
// token of the command line), in the test's working folder.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       StandardOutput output = StandardOutput::pipe);

// The same, run in `folder`.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder);

// win32 only: runs `program` with exactly `command_line` as its command line.
ProgramRun run_command_line(const std::string& program, const std::string& command_line);

}  // namespace gridsmooth::testing

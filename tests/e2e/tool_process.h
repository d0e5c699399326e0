// Runs a built executable of this tree as a child process and collects what it leaves behind:
// its exit code and everything it wrote to standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridsmooth::testing {

struct ToolRun {
  std::uint32_t exit_code;  // the full code on win32, the low 8 bits on POSIX
  std::string output;       // standard output, byte for byte
};

// Where the child's standard output goes. Only `pipe` is available on every system.
enum class StandardOutput { pipe, closed, pipe_without_reader, full_device, null_device };

// Runs `program` with `arguments` as argv[1..] (on win32: each argument written as one quoted
// token of the command line).
ToolRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                    StandardOutput output = StandardOutput::pipe);

// win32 only: runs `program` with exactly `command_line` as its command line.
ToolRun run_command_line(const std::string& program, const std::string& command_line);

}  // namespace gridsmooth::testing

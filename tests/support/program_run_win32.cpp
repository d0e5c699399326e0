// win32: the child-process runner.
#include <windows.h>

#include <stdexcept>
#include <thread>

#include "tests/support/argv_line.h"
#include "tests/support/program_run.h"

namespace gridsmooth::testing {
namespace {

// Far above any run here: a program that takes longer hangs, and is ended rather than left
// behind when the test times out.
constexpr DWORD HANG_LIMIT_MS = 60000;

// Build paths are POSIX paths; Wine shows the host's root as drive Z:.
std::string windows_path(std::string path) {
  if (!path.empty() && path.front() == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

struct Pipe {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
};

// A pipe whose write end the child inherits.
Pipe make_pipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read_end, &pipe.write_end, &inheritable, 0)) {
    throw std::runtime_error("pipe");
  }
  SetHandleInformation(pipe.read_end, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

std::string read_all(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD n = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0) text.append(chunk, n);
  CloseHandle(pipe);
  return text;
}

ProgramRun run(const std::string& program, const std::string& command_line,
               const std::string& folder) {
  const Pipe output = make_pipe();
  const Pipe errors = make_pipe();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output.write_end;
  startup.hStdError = errors.write_end;

  std::string line = command_line;  // CreateProcessA may write into its command line
  PROCESS_INFORMATION child{};
  const std::string application = windows_path(program);
  const std::string directory = windows_path(folder);
  const BOOL started =
      CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     folder.empty() ? nullptr : directory.c_str(), &startup, &child);
  CloseHandle(output.write_end);
  CloseHandle(errors.write_end);
  if (!started) {
    CloseHandle(output.read_end);
    CloseHandle(errors.read_end);
    throw std::runtime_error("cannot start " + application);
  }

  // Both streams at once, so that neither pipe fills while the other is read.
  ProgramRun result{0, "", ""};
  std::thread error_reader([&] { result.errors = read_all(errors.read_end); });
  // Ends the child should it still run at the limit; joined before the process handle closes.
  bool hung = false;
  std::thread watchdog([&] {
    hung = WaitForSingleObject(child.hProcess, HANG_LIMIT_MS) == WAIT_TIMEOUT;
    if (hung) TerminateProcess(child.hProcess, 1);
  });
  result.output = read_all(output.read_end);
  error_reader.join();
  WaitForSingleObject(child.hProcess, INFINITE);
  watchdog.join();
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  if (hung) throw std::runtime_error(program + " hung and was ended");
  result.exit_code = code;
  return result;
}

std::string command_line_of(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return command_line_for(argv);
}

}  // namespace

ProgramRun run_command_line(const std::string& program, const std::string& command_line) {
  return run(program, command_line, "");
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       StandardOutput output) {
  if (output != StandardOutput::pipe) throw std::logic_error("only a pipe on win32");
  return run(program, command_line_of(program, arguments), "");
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder) {
  return run(program, command_line_of(program, arguments), folder);
}

}  // namespace gridsmooth::testing

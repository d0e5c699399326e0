#include <windows.h>

#include <stdexcept>
#include <thread>

#include "tests/e2e/tool_process.h"
#include "tests/support/argv_line.h"

namespace gridsmooth::testing {
namespace {

// Build paths are POSIX paths; Wine shows the host's root as drive Z:.
std::string windows_path(std::string path) {
  if (!path.empty() && path.front() == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string read_all(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD n = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0) text.append(chunk, n);
  return text;
}

// Ends the child should it still run after 30 seconds, so that a hang ends the run (with the
// code below) instead of stalling the test. Joined before the process handle is closed.
std::thread start_watchdog(HANDLE process) {
  return std::thread([process] {
    constexpr DWORD limit_ms = 30000;
    constexpr UINT hang_code = 0xC000013A;  // STATUS_CONTROL_C_EXIT: no run of the tool ends so
    if (WaitForSingleObject(process, limit_ms) == WAIT_TIMEOUT)
      TerminateProcess(process, hang_code);
  });
}

}  // namespace

ToolRun run_command_line(const std::string& program, const std::string& command_line) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) throw std::runtime_error("pipe");
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);

  std::string line = command_line;  // CreateProcessA may write into its command line
  PROCESS_INFORMATION child{};
  const std::string application = windows_path(program);
  const BOOL started = CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &child);
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    throw std::runtime_error("cannot start " + application);
  }

  std::thread watchdog = start_watchdog(child.hProcess);
  ToolRun run{};
  run.output = read_all(read_end);
  CloseHandle(read_end);
  WaitForSingleObject(child.hProcess, INFINITE);
  watchdog.join();
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  run.exit_code = code;
  return run;
}

ToolRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                    StandardOutput output) {
  if (output != StandardOutput::pipe) throw std::logic_error("only a pipe on win32");
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run_command_line(program, testing::command_line_for(argv));
}

}  // namespace gridsmooth::testing

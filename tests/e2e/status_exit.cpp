// A stand-in for the tool whose main body fails its one check with the status given as
// argument 1: it shows how a run-time error number reaches the exit code.
#include <charconv>
#include <string_view>

#include "runtime/arguments.h"
#include "runtime/io_status.h"
#include "runtime/run_error.h"
#include "runtime/startup.h"

extern "C" void main_body() {
  using namespace gridsmooth;
  runtime_startup();
  const std::string_view status = command_argument(1);
  std::from_chars(status.data(), status.data() + status.size(), io_status);
  check_io();
  exit_sequence();
}

// A stand-in for the tool whose main body fails its one check with the status given as
// argument 1: it shows how a run-time error number reaches the exit code.
#include <string>

#include "runtime/arguments.h"
#include "runtime/io_status.h"
#include "runtime/run_error.h"
#include "runtime/startup.h"

extern "C" void main_body() {
  using namespace gridsmooth;
  runtime_startup();
  io_status = static_cast<std::uint16_t>(std::stoul(command_argument(1)));
  check_io();
  exit_sequence();
}

// A stand-in for the tool that raises one fault, named by its first argument, through the real
// entry, fault handler and report. Every report write is copied to standard error, preceded once
// by the x87 control word the report found, so a test can read both even when standard output
// is a device that keeps nothing. With "faulting-write" as second argument every report write
// faults instead.
//
// The faults are raised with inline assembly: the compiler may fold or drop a C++ division by
// zero or a null access.
#include <cstdint>
#include <string_view>

#include "runtime/arguments.h"
#include "runtime/io_status.h"
#include "runtime/platform/system_calls.h"
#include "runtime/run_error.h"
#include "runtime/startup.h"
#include "tests/faults/sent_signal.h"
#include "tests/faults/standard_error.h"

namespace gridsmooth::testing {
namespace {

// The start-up control word with rounding down instead of to nearest: a report that finds the
// floating-point unit reset sees 0x1332 instead.
constexpr std::uint16_t MARKED_CONTROL_WORD = 0x1732;

constexpr int DEEP_CHAIN_DEPTH = 300;

void load_control_word(std::uint16_t control_word) {
  asm volatile("fldcw %0" : : "m"(control_word));
}

// Bits 6 and 13 to 15 of the control word are reserved (bit 6 reads as 1): left out.
constexpr std::uint16_t CONTROL_WORD_DEFINED_BITS = 0x1F3F;

std::uint16_t current_control_word() {
  std::uint16_t control_word = 0;
  asm volatile("fnstcw %0" : "=m"(control_word));
  return control_word & CONTROL_WORD_DEFINED_BITS;
}

// A routine that uses no stack keeps no frame record, frame pointers or not; each raising
// routine keeps one, so the back trace has a fixed shape.
[[gnu::always_inline]] inline void keep_frame_record() {
  asm volatile("" : : "r"(__builtin_frame_address(0)));
}

void write_to_standard_error(const char* text, std::uint32_t bytes) {
  std::uint32_t done = 0;
  native_system_calls().write_file(standard_error(), text, bytes, &done);
}

// "x87 control word 0x" + four hexadecimal digits + CR LF, formatted without the C library: it
// runs inside a signal handler on Linux.
void write_control_word_line() {
  constexpr std::string_view prefix = "x87 control word 0x";
  char line[prefix.size() + 6];
  prefix.copy(line, prefix.size());
  const std::uint16_t control_word = current_control_word();
  for (int digit = 0; digit < 4; ++digit) {
    line[prefix.size() + digit] = "0123456789ABCDEF"[(control_word >> (12 - 4 * digit)) & 0xF];
  }
  line[prefix.size() + 4] = '\r';
  line[prefix.size() + 5] = '\n';
  write_to_standard_error(line, sizeof line);
}

bool copying_write(OsHandle handle, const void* buffer, std::uint32_t bytes, std::uint32_t* done) {
  static bool first_write = true;
  if (first_write) write_control_word_line();
  first_write = false;
  write_to_standard_error(static_cast<const char*>(buffer), bytes);
  return native_system_calls().write_file(handle, buffer, bytes, done);
}

[[gnu::noinline]] void divide_integer_by_zero() {
  keep_frame_record();
  load_control_word(MARKED_CONTROL_WORD);
  asm volatile("xorl %%edx, %%edx\n\txorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tidivl %%ecx"
               :
               :
               : "eax", "ecx", "edx");
}

[[gnu::noinline]] void divide_x87_by_zero() {
  keep_frame_record();
  load_control_word(MARKED_CONTROL_WORD);
  const float zero = 0.0f;
  asm volatile("fld1\n\tfdivs %0\n\tfwait\n\tfstp %%st(0)" : : "m"(zero));
}

// Needs the unmasked SSE exceptions that the Linux start-up sets.
[[gnu::noinline, gnu::target("sse2")]] void divide_sse_by_zero() {
  keep_frame_record();
  const double one = 1.0;
  asm volatile("xorpd %%xmm1, %%xmm1\n\tmovsd %0, %%xmm0\n\tdivsd %%xmm1, %%xmm0"
               :
               : "m"(one)
               : "xmm0", "xmm1");
}

[[gnu::noinline]] void read_through_null() {
  keep_frame_record();
  const int* null = nullptr;
  asm volatile("movl (%0), %%eax" : : "r"(null) : "eax", "memory");
}

// A report write that faults itself.
bool faulting_write(OsHandle, const void*, std::uint32_t, std::uint32_t*) {
  read_through_null();
  return false;
}

[[gnu::noinline]] void call_through_null() {
  keep_frame_record();
  void (*null)() = nullptr;
  asm volatile("call *%0" : : "r"(null) : "memory");
}

volatile int recursion_stop = -1;

// Each level keeps a frame of some size and works after the call, so it is no tail call.
[[gnu::noinline]] void recurse_without_end(int depth) {
  char frame_filler[256];
  asm volatile("" : : "r"(frame_filler) : "memory");
  if (depth != recursion_stop) recurse_without_end(depth + 1);
  asm volatile("" : : "r"(frame_filler) : "memory");
}

void overflow_the_stack() { recurse_without_end(0); }

[[gnu::noinline]] void execute_undefined_instruction() {
  keep_frame_record();
  asm volatile("ud2");
}

[[gnu::noinline]] void execute_privileged_instruction() {
  keep_frame_record();
  asm volatile("hlt");
}

// Sets the trap flag; the processor traps after the instruction that follows.
[[gnu::noinline]] void single_step() {
  keep_frame_record();
  std::uintptr_t flags = 0;
  asm volatile("pushf\n\tpop %0\n\tor $0x100, %0\n\tpush %0\n\tpopf\n\tnop\n\tnop"
               : "+r"(flags)
               :
               : "cc", "memory");
}

[[gnu::noinline]] void hit_breakpoint() {
  keep_frame_record();
  asm volatile("int3");
}

[[gnu::noinline]] void call_down(int remaining, void (*at_bottom)()) {
  if (remaining == 0) {
    at_bottom();
  } else {
    call_down(remaining - 1, at_bottom);
  }
  asm volatile("" : : : "memory");  // work after the call: no tail call, every frame stays
}

void fault_in_deep_chain() { call_down(DEEP_CHAIN_DEPTH, execute_undefined_instruction); }

[[gnu::noinline]] void leave_status_pending() {
  io_status = 2;
  check_io();
  asm volatile("" : : : "memory");  // work after the call: no tail call
}

struct FaultCase {
  std::string_view name;
  void (*raise)();
};

constexpr FaultCase FAULT_CASES[] = {
    {"integer-divide", divide_integer_by_zero},
    {"x87-divide", divide_x87_by_zero},
    {"sse-divide", divide_sse_by_zero},
    {"access-violation", read_through_null},
    {"null-call", call_through_null},
    {"stack-overflow", overflow_the_stack},
    {"illegal-instruction", execute_undefined_instruction},
    {"privileged-instruction", execute_privileged_instruction},
    {"single-step", single_step},
    {"breakpoint", hit_breakpoint},
    {"sent-signal", send_segmentation_signal},
    {"deep-chain", fault_in_deep_chain},
    {"pending-status", leave_status_pending},
};

}  // namespace
}  // namespace gridsmooth::testing

extern "C" void main_body() {
  using namespace gridsmooth;
  using namespace gridsmooth::testing;
  runtime_startup();
  const bool write_faults = command_argument(2) == "faulting-write";
  system_calls.write_file = write_faults ? faulting_write : copying_write;
  const std::string_view name = command_argument(1);
  for (const FaultCase& fault_case : FAULT_CASES) {
    if (fault_case.name == name) fault_case.raise();
  }
  exit_sequence();
}

// Linux, glibc, x86-64 (dl_iterate_phdr, MXCSR): process services: the floating-point unit,
// report addresses, the signals of failed writes and the end of the process.
#include "runtime/platform/process.h"

#include <link.h>
#include <unistd.h>

#include <csignal>

#include "runtime/platform/process_linux.h"

namespace gridsmooth {
namespace {

std::uintptr_t load_bias = 0;

// The first object dl_iterate_phdr reports is the executable itself.
int take_first_object_bias(dl_phdr_info* info, std::size_t, void*) {
  load_bias = info->dlpi_addr;
  return 1;
}

// MXCSR: the exception flags (bits 0 to 5) and the masks of invalid operation, division by zero
// and overflow (bits 7, 9, 10).
constexpr std::uint32_t MXCSR_EXCEPTION_FLAGS = 0x003F;
constexpr std::uint32_t MXCSR_UNMASKED_BY_CONTROL_WORD = 0x0680;

}  // namespace

void reset_fpu() {
  const std::uint16_t control_word = FPU_CONTROL_WORD;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control_word));
  std::uint32_t mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr &= ~(MXCSR_EXCEPTION_FLAGS | MXCSR_UNMASKED_BY_CONTROL_WORD);
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

void ignore_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void record_load_bias() { dl_iterate_phdr(take_first_object_bias, nullptr); }

// An address below the image (a call through a null pointer) is printed as it is: subtracting
// the bias would turn it into a number that changes from run to run.
std::uint32_t report_address(std::uintptr_t address) {
  const std::uintptr_t offset = address >= load_bias ? address - load_bias : address;
  return static_cast<std::uint32_t>(offset);
}

void exit_process(std::uint32_t code) { _exit(static_cast<int>(code)); }

}  // namespace gridsmooth

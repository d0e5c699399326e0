// POSIX process services. (First cut: exit only; faults, FPU and addresses follow.)
#include "runtime/platform/process.h"

#include <unistd.h>

namespace gridsmooth {

void reset_fpu() {}

StackBounds main_stack_bounds() { return {0, ~std::uintptr_t{0}}; }

std::uint32_t report_address(std::uintptr_t address) {
  return static_cast<std::uint32_t>(address);
}

void install_fault_handler() {}
void remove_fault_handler() {}

void exit_process(std::uint32_t code) { _exit(static_cast<int>(code)); }

}  // namespace gridsmooth

// POSIX only: what the process entry and the fault handler share beyond process.h.
#pragma once

#include <cstdint>

namespace gridsmooth {

// Takes the executable's load bias, which `report_address` subtracts. Called once at start-up,
// so the fault handler never has to look it up.
void record_load_bias();

// Maps the tool's own stack for the main body, with a guard area below it, and returns its top;
// null when it cannot be mapped, and the main body is to stay on the process's stack.
void* set_up_main_stack();

// True when `address` lies in the guard area below the main body's stack: a fault there is a
// stack overflow.
bool in_main_stack_guard(std::uintptr_t address);

}  // namespace gridsmooth

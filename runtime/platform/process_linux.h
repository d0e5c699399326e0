// Linux only: what the process entry prepares beyond process.h, and what the fault handler asks
// of the main body's stack.
#pragma once

#include <cstdint>

namespace gridsmooth {

// Fills closed descriptors 0, 1 and 2 with a read-only folder, so no file the tool opens can
// land on them and no output named after them can be written; when 1 was closed,
// `system_calls.standard_output` then returns an invalid handle.
void secure_standard_descriptors();

// A write to a pipe without a reader or past the file size limit then fails and sets its status
// instead of ending the process.
void ignore_write_signals();

// Takes the executable's load bias, which `report_address` subtracts. Called once at start-up,
// so the fault handler never has to look it up.
void record_load_bias();

// Maps the tool's own stack for the main body, with a guard area below it, and returns its top;
// null when it cannot be mapped, and the main body is to stay on the process's stack.
void* set_up_main_stack();

// True when a fault at `address` is an overflow of the main body's stack: in the guard area
// below it, or on the process's own stack where it could not grow.
bool overflows_main_stack(std::uintptr_t address);

}  // namespace gridsmooth

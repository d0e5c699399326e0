// POSIX only: what the process entry hands the system-call layer before anything else runs.
#pragma once

namespace gridsmooth {

// Builds the command line that `system_calls.command_line` returns from argv. Never throws.
void adopt_process_arguments(int argc, char** argv);

// Fills closed descriptors 0, 1 and 2 with a read-only folder, so no file the tool opens can
// land on them and no output named after them can be written; when 1 was closed,
// `system_calls.standard_output` then returns an invalid handle.
void secure_standard_descriptors();

}  // namespace gridsmooth
